// Whether a pupil's page may hand an address to the default browser now. Every open
// must follow a press of the pupil's (a mouse button or a key) in the view the page is
// shown in, and one press allows one open: a click handler that follows 300 links opens
// the first only. On top of that, at most a few opens fit in a sliding time window, so a
// page that answers every key press with a link cannot flood the desktop with browser
// windows either. Plain values, no clock of its own: the caller passes the time.
// UI thread only, like the shell that holds it.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

// How many addresses may go to the browser within kOutsideOpenWindow: enough for a
// pupil trying a few links, too few for a page to bury the desktop in windows.
inline constexpr std::size_t kOutsideOpenLimit = 4;
inline constexpr std::chrono::milliseconds kOutsideOpenWindow{60'000};

// Counts events in a sliding window and allows one only while fewer than `limit` were
// allowed within the last `window`.
class RateWindow {
 public:
  using Clock = std::chrono::steady_clock;
  RateWindow(std::size_t limit, std::chrono::milliseconds window) : limit_(limit), window_(window) {}

  // True, and the event counted, when it fits; false, and nothing counted, otherwise.
  bool allow(Clock::time_point now);

 private:
  std::size_t limit_;
  std::chrono::milliseconds window_;
  std::deque<Clock::time_point> allowed_;  // oldest first, all within the window of the last call
};

class OutsideOpenGate {
 public:
  using Clock = RateWindow::Clock;
  explicit OutsideOpenGate(std::size_t limit = kOutsideOpenLimit,
                           std::chrono::milliseconds window = kOutsideOpenWindow)
      : rate_(limit, window) {}

  // A press of the pupil's in the view `where` (any value that names the view). It
  // replaces an unspent one: presses do not add up.
  void note_gesture(const void* where) { gesture_ = where; }

  // Whether a page shown in `where` may open an address now; `engine_gesture` is
  // whether the web engine says that a gesture of the pupil's led to the request. True
  // spends the press and counts in the window; false leaves both as they were, so that
  // what a page tries on its own (a timer, a loop of links after the one the press
  // opened) uses up neither the pupil's click nor the few opens of the minute.
  bool take(const void* where, bool engine_gesture, Clock::time_point now);

 private:
  const void* gesture_ = nullptr;  // the view of the unspent press, or null
  RateWindow rate_;
};
