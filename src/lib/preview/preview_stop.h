// The stop signal of one preview server: a one-way channel whose messages carry no data.
// The sender is kept in ServerStore, the receiver by the server's own thread; the two
// share nothing else.
// Threading: send() and stop_requested() may run on different threads at the same time.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

class StopSender {
 public:
  // Sends the stop message. Sending to a server whose thread has already ended is
  // harmless: nobody looks at the message.
  void send() const { state_->store(true, std::memory_order_release); }

 private:
  friend std::pair<StopSender, class StopReceiver> make_stop_channel();
  explicit StopSender(std::shared_ptr<std::atomic<bool>> s) : state_(std::move(s)) {}
  std::shared_ptr<std::atomic<bool>> state_;
};

class StopReceiver {
 public:
  // Looks for the stop message without waiting. Releasing the sender without a message
  // does not count as a stop.
  bool stop_requested() const { return state_->load(std::memory_order_acquire); }

 private:
  friend std::pair<StopSender, StopReceiver> make_stop_channel();
  explicit StopReceiver(std::shared_ptr<std::atomic<bool>> s) : state_(std::move(s)) {}
  std::shared_ptr<std::atomic<bool>> state_;
};

inline std::pair<StopSender, StopReceiver> make_stop_channel() {
  auto state = std::make_shared<std::atomic<bool>>(false);
  return {StopSender(state), StopReceiver(state)};
}
