// Our URI scheme "ovelin", registered as secure and CORS-enabled, with two origins: the
// application origin (host "localhost"), serving the embedded front-end files, and the
// preview origin (host "preview"), whose "/virtual-server/" paths the virtual server
// answers from the editor's memory (origin.h).
//
// Who is answered, judged by the request's Origin or Referer header where it names one
// (origin.h): embedded files only to the application's own pages, virtual-server files
// only to those and to the pupils' pages they show; others get 403. WebKit names no sender
// for the loads of <script>, <img>, <link> and frames on a custom scheme, so those are
// answered whoever asks: a pupil's page may so load an application file, but it runs in
// the pupil's origin, and an application page in a frame is refused by the navigation
// guard (navigation.h).
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

inline constexpr const char* kAppScheme = "ovelin";

void register_app_scheme(Shell& shell, WebKitWebContext* context);
