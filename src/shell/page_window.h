// The page window: where an application address that must not replace the editor is
// shown (a new-window request for a pupil's page, the large preview, a top-frame move of
// the editor window to a pupil's page). One window, made on first use and reused; closing
// it leaves the editor as it was.
//
// Its web view shares the web context with the editor's, so the virtual server answers it
// from the editor page and web data is the same, but it has a user content manager of its
// own that holds neither the page-side interface nor the message handler: nothing shown
// there can reach a command. It is not the window's opener either, so a page in it holds
// no reference to the editor. Its pages' dialogs are the program's, titled with the
// project's name (script_dialogs.h). UI thread only, like the rest of the shell.
#pragma once

struct Shell;

void show_in_page_window(Shell& shell, const char* uri);
