// Page-to-native calls: the "ovelin" script message handler with reply.
//
// Who may call: a call is accepted only when it carries this process's call token, which
// only the application's top frame holds (the injected script keeps it in a closure), and
// the editor window shows a page of the trusted surface (origin.h). Frames, the preview
// frame that runs pupils' code among them, pupils' pages and any other page never reach a
// command; they get a refusal and nothing runs. The page window (page_window.h) has no
// message handler at all. Accepted calls go to the dialog service ("dialog.*", within
// the window's capability) or to the command handler. A command's reply in binary form
// (the listing) goes to the page in memory, or by a one-time address (page_bytes.h).
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

void install_bridge(Shell& shell, WebKitUserContentManager* content);
