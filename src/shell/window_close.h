// Closing the main window from the window manager (its close button, WM_DELETE_WINDOW):
// the page is asked first, as a browser tab asks before it closes, so that unsaved edits
// meet the page's leave-page question; with nothing unsaved the window closes at once.
// A page that never answers (an endless loop) is left behind when the close is pressed
// again a few seconds later. UI thread only.
#pragma once

struct Shell;

// Connects the window's delete-event. The view's "close" (the page's window.close(),
// WebDriver's "close window") still closes the window without asking.
void guard_window_close(Shell& shell);
