#include "xdg_paths.h"

#include <glib.h>

Result<std::string> XdgPaths::desktop_dir() {
  // GLib reads ~/.config/user-dirs.dirs and falls back to ~/Desktop; it gives nothing only
  // when it cannot tell the home folder either.
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
  if (dir == nullptr || *dir == '\0') return CommandError{"the Desktop folder is not known"};
  return std::string(dir);
}

std::string data_file(const std::string& identifier, const char* name) {
  gchar* path = g_build_filename(g_get_user_data_dir(), identifier.c_str(), name, nullptr);
  std::string text = path;
  g_free(path);
  return text;
}
