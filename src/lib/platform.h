// What the core needs from the desktop platform, behind small interfaces: the shell
// implements them for the real window and tests replace them with fakes.
#pragma once

#include <string>

#include "result.h"

class DraftStore;

// Finds well-known user folders. The shell asks the XDG user directories.
class PathResolver {
 public:
  virtual ~PathResolver() = default;
  // The current user's Desktop folder, or an error whose message is the display text
  // of what went wrong.
  virtual Result<std::string> desktop_dir() = 0;
};

// Hands a URL to the user's default browser without waiting for it.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Fails with the display text of the launch error when the opener cannot be started.
  virtual Status open_url(const std::string& url) = 0;
};

// The application handle a command receives: the platform services of the running app.
struct AppHandle {
  PathResolver& paths;
  UrlOpener& urls;
  DraftStore* drafts = nullptr;  // the pupil's unsaved text (drafts.h); none in a handle without it
};
