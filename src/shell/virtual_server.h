// The virtual server: WebKit runs no service worker on a custom scheme, so the shell
// answers the preview origins' requests (origin.h) itself, with the exchange the
// front-end's service worker uses. It dispatches a "message" event carrying
// { type: "GET_VIRTUAL_FILE", filePath, origin } and a MessageChannel port on the editor page's
// navigator.serviceWorker container, waits for the page's one reply (5000 ms at most),
// and answers with the worker's statuses, texts and headers. File bytes come back to
// native code as base64. The limit holds on the native side as well: a page stopped by a
// modal alert() runs no timer of its own, and the request must not wait for it.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "origin.h"

struct Shell;

// How long a request waits for the editor page's reply before it is answered 504: the
// worker's own limit, so both answer alike.
inline constexpr int kVirtualFileTimeoutMs = 5000;

// Answers later, once the page has replied or the limit has passed; `path` is the
// request's path as sent (percent-encoded). The file is what follows "/virtual-server/",
// where the frame shows the project; outside it the path counts from the project's root.
// The request may come from any of our views; the editor window's page answers it, and
// only when `origin` (the request's preview origin, sent along as the message's
// `origin`) is its open project's: a page that opens another project's origin gets no
// file of the open project there, and so none of that origin's storage.
void answer_virtual_request(Shell& shell, WebKitURISchemeRequest* request, const std::string& origin,
                            const std::string& path, int timeout_ms = kVirtualFileTimeoutMs);
