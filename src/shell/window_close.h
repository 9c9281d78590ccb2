// Closing the main window from the window manager (its close button, WM_DELETE_WINDOW):
// the page is asked first, as a browser tab asks before it closes, so that unsaved edits
// meet the page's leave-page question; with nothing unsaved the window closes at once.
//
// When the page cannot answer (hung, its process ended, or its own question shows when
// the close is pressed again), the program asks itself, from the unsaved text it holds:
// save those files, close without saving, or cancel. A close never goes without asking
// while a question shows; with nothing held and no question showing, a page that cannot
// answer has nothing to lose and the window closes as asked. UI thread only.
#pragma once

#include <glib.h>

#include <functional>
#include <string>
#include <vector>

struct Shell;

// A close pressed again this long after the first one, while the page has neither
// answered nor shown a question, no longer waits on the page: it is caught in an endless
// loop (a pupil's script) and would keep the window open for good.
inline constexpr gint64 kUnansweredCloseUs = 3 * G_USEC_PER_SEC;

// The unsaved text the program holds for the pupil, as a close sees it: the names of the
// files to show, and the writing of them to their files, giving the failures (one line
// each, the pupil's text). Unset, nothing is held.
struct CloseDrafts {
  std::function<std::vector<std::string>()> names;
  std::function<std::vector<std::string>()> save;
};

// Connects the window's delete-event. The view's "close" (the page's window.close(),
// WebDriver's "close window") still closes the window without asking.
void guard_window_close(Shell& shell, gint64 unanswered_close_us = kUnansweredCloseUs);
