// Handing a pupil's outside address to the default browser. Only http and https
// addresses go there, and only as the pupil's own doing: one address per press of a
// mouse button, a key or a touch in the view the page is shown in, and a few a minute at
// most (outside_open_gate.h). Whatever is refused is said in the console the pupil
// reads: the editor's console panel, as a warning of the preview's page, or the page
// window's own console. The notes have a limit of their own, so a page that asks in a
// loop cannot flood the panel from here. UI thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstddef>

struct Shell;

// How many refusals are said within kRefusalNoteWindow; the rest are refused silently.
inline constexpr std::size_t kRefusalNoteLimit = 10;
inline constexpr std::chrono::milliseconds kRefusalNoteWindow{60'000};

// Notes the pupil's presses in `view`, before the page sees them.
void watch_gestures(Shell& shell, WebKitWebView* view);

// Opens `uri`, which a page shown in `view` asked for, when the rules above allow it.
// `user_gesture`: what WebKit says of the request (true where it cannot say).
void open_outside(Shell& shell, WebKitWebView* view, const char* uri, bool user_gesture);

// Says in the console that `uri` was not opened because it is not an http(s) address.
void refuse_other_scheme(Shell& shell, WebKitWebView* view, const char* uri);
