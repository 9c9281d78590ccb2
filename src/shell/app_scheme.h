// The application origin: the custom URI scheme "ovelin" (host "localhost"), registered
// as secure and CORS-enabled, serving the embedded front-end files. Requests whose path
// holds "/virtual-server/" go to the virtual server instead.
//
// Who is answered, judged by the request's Origin or Referer header where it names one
// (origin.h): embedded files only to the application's own pages, virtual-server files
// only to those and to the pupils' pages they show; others get 403. WebKit names no sender
// for the loads of <script>, <img>, <link> and frames on a custom scheme, so those are
// answered whoever asks.
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

inline constexpr const char* kAppScheme = "ovelin";

void register_app_scheme(Shell& shell, WebKitWebContext* context);
