// The managed state of the running app: the stop signal of the one registered preview
// server. Created empty at start-up and never released while the process runs.
#pragma once

#include <mutex>

class ServerStore {
 public:
  ServerStore() = default;
  ServerStore(const ServerStore&) = delete;
  ServerStore& operator=(const ServerStore&) = delete;

 private:
  std::mutex mutex_;
};
