#include "url_launcher.h"

#include <glib.h>

Status XdgOpenLauncher::open_url(const std::string& url) {
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(url.c_str()), nullptr};
  GError* error = nullptr;
  // The child is reaped by GLib (no DO_NOT_REAP_CHILD), so it leaves no zombie.
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error)) {
    std::string text = error->message;
    g_error_free(error);
    return CommandError{text};
  }
  return ok_status();
}
