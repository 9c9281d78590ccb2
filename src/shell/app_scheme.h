// The application origin: the custom URI scheme "ovelin" (host "localhost"), registered
// as secure and CORS-enabled, serving the embedded front-end files. Requests whose path
// holds "/virtual-server/" go to the virtual server instead.
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

inline constexpr const char* kAppScheme = "ovelin";

void register_app_scheme(Shell& shell, WebKitWebContext* context);
