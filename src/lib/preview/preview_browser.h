// Opening a page in the pupil's default browser. The launch goes through the
// platform's UrlOpener (app.urls), so tests and other platforms can put their own in.
// Both functions run on the thread of the command that calls them; neither keeps state.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"
#include "result.h"

// Hands the URL, unchanged, to the opener and returns as soon as the launch has been
// started. Fails with "브라우저를 열 수 없습니다: " and the launch error's text.
Status open_in_browser(UrlOpener& urls, const std::string& url);

// The page's command: opens only loopback http addresses with a port, the kind that
// the preview server hands out ("http://localhost:<port>" or "http://127.0.0.1:<port>",
// port 1 to 65535). Everything after the host and port is passed on as it is.
Status open_project_url(UrlOpener& urls, std::string_view url);
