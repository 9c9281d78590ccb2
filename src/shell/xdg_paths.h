// The Desktop folder from the XDG user directories (GLib's lookup).
#pragma once

#include "platform.h"

class XdgPaths final : public PathResolver {
 public:
  Result<std::string> desktop_dir() override;
};

// The file `name` in the program's own data folder ($XDG_DATA_HOME/<identifier>/).
std::string data_file(const std::string& identifier, const char* name);
