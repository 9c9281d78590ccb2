// Keeps each view's top frame where it belongs: the editor window on the trusted surface
// (origin.h), the page window on our scheme's two origins.
//
// WebKitGTK's policy requests do not say which frame a navigation is for, so the guard
// works in two steps: a link that the pupil follows (a click) to an http(s) address, in
// any frame, and every new-window request to one, is handed to the default browser and
// not loaded; then any main-frame response from outside where the view belongs is refused
// (a page's own script navigating the top frame away), and that address too goes to the
// browser. Each hand-over keeps the browser's rules (outside_open.h): one address per
// press of the pupil's, a few a minute, and only http(s). A new-window request for an address of ours, and a move of the editor's top
// frame to a pupil's page, open in the page window instead, never in place of the
// editor. Frames may load pupils' pages, http(s) pages (a pupil's page may embed one),
// and data:, blob: and about: documents; every other scheme is refused everywhere, and
// said in the console.
// An application page is only ever a top frame: its document in a frame is refused,
// since a frame that a pupil's page holds would inherit the preview frame's sandbox with
// its same-origin grant, and an application page there would be same-origin with the
// editor and reach its interface.
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

void guard_navigation(Shell& shell, WebKitWebView* view);
