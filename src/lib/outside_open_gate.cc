#include "outside_open_gate.h"

bool RateWindow::allow(Clock::time_point now) {
  while (!allowed_.empty() && now - allowed_.front() >= window_) allowed_.pop_front();
  if (allowed_.size() >= limit_) return false;
  allowed_.push_back(now);
  return true;
}

bool OutsideOpenGate::take(const void* where, bool engine_gesture, Clock::time_point now) {
  // The window is asked last: it counts what it allows.
  if (!engine_gesture || where == nullptr || gesture_ != where) return false;
  if (!rate_.allow(now)) return false;
  gesture_ = nullptr;
  return true;
}
