// Closing the main window from the window manager (its close button, WM_DELETE_WINDOW):
// the page is asked first, as a browser tab asks before it closes, so that unsaved edits
// meet the page's leave-page question; with nothing unsaved the window closes at once.
// A page that never answers (an endless loop) is left behind when the close is pressed
// again a few seconds later. UI thread only.
#pragma once

#include <glib.h>

struct Shell;

// A close pressed again this long after the first one, while the page has neither
// answered nor shown a question, leaves the page behind: it is caught in an endless loop
// (a pupil's script) and would keep the window open for good.
inline constexpr gint64 kUnansweredCloseUs = 3 * G_USEC_PER_SEC;

// Connects the window's delete-event. The view's "close" (the page's window.close(),
// WebDriver's "close window") still closes the window without asking.
void guard_window_close(Shell& shell, gint64 unanswered_close_us = kUnansweredCloseUs);
