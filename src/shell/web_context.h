// The web context: persistent web data in a fixed folder, the application scheme, our web
// process extension, the web process sandbox, and, in the automation build, WebDriver
// support.
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

struct WebContext {
  WebKitWebContext* context;
  bool extension_offered;  // our web process extension goes to every web process (page_bytes.h)
};

[[nodiscard]] WebContext create_web_context(Shell& shell);
