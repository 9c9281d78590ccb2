// The Desktop folder from the XDG user directories (GLib's lookup).
#pragma once

#include "platform.h"

class XdgPaths final : public PathResolver {
 public:
  Result<std::string> desktop_dir() override;
};
