// The application's built-in configuration: identity, its one window, where the
// front-end comes from, and which of the shell's own commands its pages may call.
// Fixed at build time; nothing here is read from disk, the environment or arguments.
#pragma once

#include <string_view>

namespace app_config {

// Identity.
inline constexpr std::string_view kProductName = "오벨린 스쿨 로컬 실행기";
inline constexpr std::string_view kVersion = "0.1.18";
inline constexpr std::string_view kIdentifier = "com.kestrane.ovelinschool.launcher";
inline constexpr std::string_view kPackageName = "ovelin-school-launcher";
inline constexpr std::string_view kPackageDescription = "Ovelin School local project launcher";
inline constexpr std::string_view kPackageAuthors = "Kestrane";

// The one window, created at start-up. Every other window setting is the shell's default
// (resizable, decorated, not maximized, placed by the window system).
struct WindowConfig {
  std::string_view label;
  std::string_view start_page;  // relative to the front-end's origin
  std::string_view title;
  int width;
  int height;
  int min_width;
  int min_height;
};
inline constexpr WindowConfig kMainWindow = {
    .label = "main",
    .start_page = "index.html",
    .title = kProductName,
    .width = 980,
    .height = 760,
    .min_width = 860,
    .min_height = 640,
};

// Where the front-end comes from: the embedded files at the application origin, or, in a
// development build only, the front-end's development server.
inline constexpr std::string_view kAppOrigin = "ovelin://localhost";
inline constexpr std::string_view kDevServerUrl = "http://localhost:3000/";

// Security and page interface: no content-security policy is added to the pages, and
// every application page gets the injected page-side interface.
inline constexpr const char* kContentSecurityPolicy = nullptr;
inline constexpr bool kInjectPageInterface = true;

// The capability of the window "main": of the dialog service only "open" (the folder
// picker) is granted. The eight commands of the system need no grant.
inline constexpr std::string_view kGrantedDialogCommands[] = {"open"};

}  // namespace app_config
