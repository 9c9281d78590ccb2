// The URL opener of a Linux desktop, for the real window (the shell constructs one and
// puts it in the app handle; tests use their own).
#pragma once

#include <string>

#include "platform.h"

// Starts `xdg-open`, found on PATH, with the URL as its one argument. The argument
// vector is handed to the new process directly, with no shell in between, so no
// character of the URL means anything to the launch. The launch is not waited for.
// Fails with the operating system's error text when the program cannot be started
// (for instance when no xdg-open is on PATH). Safe to call from any thread.
class XdgUrlOpener final : public UrlOpener {
 public:
  Status open_url(const std::string& url) override;
};
