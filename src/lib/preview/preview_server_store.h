// The managed state of the running app: the stop signal of the one registered preview
// server. Created empty at start-up and never released while the process runs.
// Threading: the commands use it on the UI thread; the preview threads never touch it.
// Its one mutex is held only for the moment of taking or putting the sender, never
// across a bind, a thread start or a browser launch.
#pragma once

#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "preview/preview_stop.h"
#include "result.h"

class ServerStore {
 public:
  ServerStore() = default;
  ServerStore(const ServerStore&) = delete;
  ServerStore& operator=(const ServerStore&) = delete;

  // Takes the registered sender out, leaving the store empty, and sends it one stop
  // message. With no registered server it does nothing and succeeds.
  Status stop_registered() {
    std::optional<StopSender> sender;
    {
      auto lock = acquire();
      if (!lock) return lock_failed();
      sender = std::exchange(sender_, std::nullopt);
    }
    if (sender) sender->send();
    return ok_status();
  }

  // Registers the stop sender of a server that has just started. A sender still in the
  // store is told to stop first, so that no server is ever left without a way to stop.
  Status register_server(StopSender sender) {
    std::optional<StopSender> previous;
    {
      auto lock = acquire();
      if (!lock) return lock_failed();
      previous = std::exchange(sender_, std::move(sender));
    }
    if (previous) previous->send();
    return ok_status();
  }

 private:
  // A std::mutex cannot be left poisoned by a failing holder; the only way the lock can
  // be unusable is that locking itself fails.
  std::optional<std::unique_lock<std::mutex>> acquire() {
    try {
      return std::unique_lock<std::mutex>(mutex_);
    } catch (const std::system_error&) {
      return std::nullopt;
    }
  }
  static CommandError lock_failed() { return CommandError{"서버 상태를 확인할 수 없습니다."}; }

  std::mutex mutex_;
  std::optional<StopSender> sender_;
};
