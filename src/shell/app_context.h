// The application context: everything the shell needs to open the application, built
// once at start-up from the built-in configuration (config/app_config.h) and the embedded
// front-end files, then handed to the shell's run operation.
#pragma once

#include <string>
#include <vector>

#include "app_config.h"
#include "assets.h"
#include "window_icon.h"

struct PackageInfo {
  std::string name;         // ovelin-school-launcher
  std::string version;      // 0.1.18
  std::string description;
  std::string authors;
};

// Which of the shell's own commands the window's pages may call. The system's own
// commands are not in it: every application page may call them.
struct Capability {
  std::string window_label;
  std::vector<std::string> dialog_commands;  // granted operations of the dialog service

  bool allows_dialog(std::string_view operation) const;
};

struct AppContext {
  std::string product_name;
  std::string identifier;
  PackageInfo package;
  app_config::WindowConfig window;
  // The origin whose pages are the application's own ("ovelin://localhost", or the
  // development server's in a development build) and the start page's address on it.
  std::string origin;
  std::string start_url;
  WindowIcon icon;
  // The page-side interface injected into the application's top frame, with this
  // process's call token inside it.
  std::string page_script;
  std::string call_token;
  Capability capability;
  std::vector<AssetTable> assets;  // searched in order
};

// Builds the context. Runs once, on the context thread.
AppContext app_context(std::vector<AssetTable> assets);
