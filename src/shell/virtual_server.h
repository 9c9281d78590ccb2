// The virtual server: WebKit runs no service worker on a custom scheme, so the shell
// answers requests under "/virtual-server/" itself, with the exchange the front-end's
// service worker uses. It dispatches a "message" event carrying
// { type: "GET_VIRTUAL_FILE", filePath } and a MessageChannel port on the editor page's
// navigator.serviceWorker container, waits for the page's one reply (5000 ms at most),
// and answers with the worker's statuses, texts and headers. File bytes come back to
// native code as base64.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

struct Shell;

inline constexpr const char* kVirtualServerMark = "/virtual-server/";

// Answers later, once the page has replied; `path` is the request's path as sent
// (percent-encoded).
void answer_virtual_request(Shell& shell, WebKitURISchemeRequest* request, const std::string& path);
