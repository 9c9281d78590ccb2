#include "automation.h"

#include <charconv>
#include <string_view>

#include "shell_state.h"

#ifdef OVELIN_AUTOMATION

namespace {

// Automation application info: what WebDriver's capabilities name as browserName.
constexpr const char* kAutomationName = "ovelin-school-launcher";

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kAutomationName);
  webkit_application_info_set_version(info, 0, 1, 18);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), &shell);
}

}  // namespace

// Written once by main, before any other thread exists.
bool g_automation = false;
gint64 g_unanswered_close_ms = -1;  // -1: not given

void note_process_arguments(int argc, char** argv) {
  constexpr std::string_view kCloseLimit = "--unanswered-close-ms=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--automation") g_automation = true;
    if (arg.starts_with(kCloseLimit)) {
      const std::string_view digits = arg.substr(kCloseLimit.size());
      gint64 ms = -1;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
      if (error == std::errc() && end == digits.data() + digits.size() && ms >= 0) g_unanswered_close_ms = ms;
    }
  }
}

bool automation_requested() { return g_automation; }

gint64 automation_unanswered_close_us(gint64 fallback) {
  return g_automation && g_unanswered_close_ms >= 0 ? g_unanswered_close_ms * 1000 : fallback;
}

void allow_automation(Shell& shell, WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);
}

#else

void note_process_arguments(int, char**) {}
bool automation_requested() { return false; }
gint64 automation_unanswered_close_us(gint64 fallback) { return fallback; }
void allow_automation(Shell&, WebKitWebContext*) {}

#endif
