// One-time reply addresses: how a reply too large for the bridge's JSON text reaches the
// page when our web process extension cannot take it (page_bytes.h). The reply is held in
// the shell's ReplyStore (reply_store.h) and the page's call resolved with
// {"binaryReply": "<origin>/reply/<token>"}; the page's command module
// (web/src/native/core.js) fetches that address once and decodes the bytes.
//
// Who is answered: only the editor's own top page. The request must come from the
// editor's view while it shows a page of the trusted surface, and name that surface as
// its sender (a fetch from the page names it; frames, pupils' pages, other origins and
// the loads that name nobody are refused). A refused request takes nothing: the reply
// stays for the page. An answered address is gone (404), as is an expired one.
//
// Threading: the UI thread, like the rest of the shell.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "memory_file.h"

struct Shell;

// Holds the sealed reply under a new one-time address and gives the JSON text the bridge
// resolves the page's call with.
std::string hold_reply(Shell& shell, MemoryFile reply);

// Answers a request for "/reply/<token>" on the application origin.
void answer_reply(Shell& shell, WebKitURISchemeRequest* request, const std::string& path);
