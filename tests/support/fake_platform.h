// Stand-ins for the platform services of the app handle.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

class FakePathResolver : public PathResolver {
 public:
  std::string desktop;  // empty: the lookup fails with `error`
  std::string error = "no desktop";
  Result<std::string> desktop_dir() override {
    if (desktop.empty()) return CommandError{error};
    return desktop;
  }
};

class RecordingUrlOpener : public UrlOpener {
 public:
  std::vector<std::string> opened;
  Status open_url(const std::string& url) override {
    opened.push_back(url);
    return ok_status();
  }
};

struct FakeApp {
  FakePathResolver paths;
  RecordingUrlOpener urls;
  AppHandle handle{paths, urls};
};
