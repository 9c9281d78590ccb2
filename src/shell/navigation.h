// Keeps each view's top frame where it belongs: the editor window on the trusted surface
// (origin.h), the page window on the application origin.
//
// WebKitGTK's policy requests do not say which frame a navigation is for, so the guard
// works in two steps: a link that the pupil follows (a click) to an http(s) address, in
// any frame, and every new-window request to one, is handed to the default browser and
// not loaded; then any main-frame response from outside where the view belongs is refused
// (a page's own script navigating the top frame away), and that address too goes to the
// browser. A new-window request for an application address, and a move of the editor's
// top frame to a pupil's page, open in the page window instead, never in place of the
// editor. Frames may load http(s) pages (a pupil's page may embed one), and data:, blob:
// and about: documents; every other scheme is refused everywhere.
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

void guard_navigation(Shell& shell, WebKitWebView* view);
