// The leave-the-page question (the page's beforeunload objecting to a reload or a move
// of the editor's top frame) asked by the program in Korean, with the page's own text,
// in place of WebKit's English one. alert, confirm and prompt stay WebKit's own, drawn
// inside the view, so that WebDriver still sees and answers them. UI thread only.
#pragma once

#include <webkit2/webkit2.h>

// `parent` is the window the question stands over; it outlives the view.
void ask_leave_in_korean(GtkWindow* parent, WebKitWebView* view);
