// Hands a URL to the default browser: xdg-open from PATH, the URL as its one argument,
// no shell in between, not waited for.
#pragma once

#include "platform.h"

class XdgOpenLauncher final : public UrlOpener {
 public:
  Status open_url(const std::string& url) override;
};
