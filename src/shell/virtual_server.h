// The virtual server: WebKit runs no service worker on a custom scheme, so the shell
// answers the preview origins' requests (origin.h) itself, with the exchange the
// front-end's service worker uses. It dispatches a "message" event carrying
// { type: "GET_VIRTUAL_FILE", filePath, origin } and a MessageChannel port on the editor page's
// navigator.serviceWorker container, waits for the page's one reply, and answers with the
// worker's statuses, texts and headers. File bytes come back to native code as base64,
// and media the page still holds as the same Blob not at all; the files a page links
// come with the page, so that its frame's next requests need no question of their own
// (virtual_server_cache.h).
//
// The editor page shares its one script thread with everything it does: while it opens a
// project, loads the code editor or shows a dialog, a question waits for it. A request
// answered 504 meanwhile would leave the frame with the timeout text, or the pupil's
// page without its stylesheet, until the next render; so the limit counts only once the
// page has taken the question (a listener that then never replies is answered 504), and
// a busy page's answer is waited for. The page always answers in the end: a page that
// hangs is loaded again by the watchdog, which ends the call with an error (500).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "origin.h"

struct Shell;

// How long the editor page's listener may take to reply once it has the question before
// the request is answered 504: the worker's own limit, so both answer alike. Tests
// shorten it (--virtual-file-ms, automation.h).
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
