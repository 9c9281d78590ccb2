#include "single_instance.h"

#include <gio/gio.h>

namespace {

// The object path under which an application exports its actions: its id with dots as
// slashes and dashes as underscores.
std::string object_path_of(const std::string& id) {
  std::string path = "/" + id;
  for (char& c : path) {
    if (c == '.') c = '/';
    if (c == '-') c = '_';
  }
  return path;
}

}  // namespace

RunningCopy ask_running_copy(const std::string& application_id, int answer_ms) {
  // The connection the application uses afterwards (a shared singleton); none when there
  // is no session bus, where registering does nothing either.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return RunningCopy::kNone;
  // The very call a handing-over start makes first, answered from the running copy's
  // main loop: a copy that answers this answers the hand-over too.
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, application_id.c_str(), object_path_of(application_id).c_str(),
                                                "org.gtk.Actions", "DescribeAll", nullptr, nullptr,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, answer_ms, nullptr, &error);
  RunningCopy copy = RunningCopy::kAnswers;
  if (reply != nullptr) {
    g_variant_unref(reply);
  } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    copy = RunningCopy::kSilent;
  } else {
    // No owner of the name (the usual start), or an answer of another kind: registering
    // finds out which, at once.
    copy = RunningCopy::kNone;
  }
  g_clear_error(&error);
  g_object_unref(bus);
  return copy;
}
