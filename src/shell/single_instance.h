// Whether a copy of the program already running in this user session answers, asked
// before the program hands over to it. A copy that owns the application's name on the
// session bus but does not answer (stopped, or its main loop stuck) would keep a second
// start waiting for the bus's own call limit, about 25 s, with nothing on the screen.
// UI thread, before the window exists.
#pragma once

#include <string>

// How long a running copy may take to answer before a second start opens a window of its
// own: long enough for a copy busy at a loaded machine's pace, short enough that the
// pupil who started the program sees a window within a few seconds.
inline constexpr int kRunningCopyAnswerMs = 3000;

enum class RunningCopy {
  kNone,      // no copy owns the name, or no session bus: this start is the program
  kAnswers,   // a copy answered: this start hands over to it
  kSilent,    // a copy owns the name and did not answer in time
};

RunningCopy ask_running_copy(const std::string& application_id, int answer_ms = kRunningCopyAnswerMs);
