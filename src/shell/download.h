// Downloads of the editor window (the page's "ZIP 압축"): WebKit hands each download to
// us, and nothing is written until the pupil has chosen where in the native save dialog
// (GtkFileChooserNative, modal to the main window, the suggested name, starting in the
// projects folder on the Desktop, asking before it replaces a file). Cancelling the
// dialog cancels the download. One dialog at a time: a download that comes while the
// folder picker or another save dialog is showing is cancelled.
//
// The editor's page hears how each of its downloads went, as the window event
// "ovelin-download" with the detail { url, state, message }: state "started" when the
// download exists, then "saved", "cancelled" or "failed" (message: WebKit's text).
// Downloads of the page window are handled the same way but reported to nobody.
//
// Threading: the UI thread only, like everything of the shell.
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

void handle_downloads(Shell& shell, WebKitWebContext* context);
