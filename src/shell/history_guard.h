// Refuses back and forward moves of the editor's view that would change its document.
//
// The window has no back or forward button and the editor never steps back over a
// document of its own (its only history.back() is over an entry it pushed itself, a move
// within the document), so such a move always comes from elsewhere: in WebKit a pupil's
// page in the sandboxed preview frame reaches the top window's history, and its
// history.back() would take the editor, and the pupil's unsaved text, away. Moves within
// a document (pushState entries, fragments) never ask the navigation policy, so the
// editor's and the lesson pages' own entries keep working. UI thread only.
#pragma once

#include <webkit2/webkit2.h>

// Connected before the view's other navigation guard, so that a refused move never
// reaches it.
void guard_history_moves(WebKitWebView* view);
