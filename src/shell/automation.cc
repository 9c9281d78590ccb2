/*
 * Reads the automation switches and test time limits from the command line once, at start-up, into
 * globals. The limit getters convert a given millisecond count into microseconds, but only when
 * --automation was also passed; otherwise they hand back the caller's fallback. Allowing
 * automation connects a handler that names the application and gives WebDriver the existing editor
 * view. Without the automation build, the same functions are stubs that note nothing and always
 * return the fallback.
 */
#include "automation.h"

#include <charconv>
#include <string_view>

#include "shell_state.h"

#ifdef OVELIN_AUTOMATION

namespace {

// Automation application info: what WebDriver's capabilities name as browserName.
constexpr const char* kAutomationName = "ovelin-school-launcher";

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  // A WebDriver session asking for a new view is handed the editor's existing one, so the test
  // drives the real window.
  return static_cast<Shell*>(data)->editor.view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kAutomationName);
  // Version numbers as major, minor and micro.
  webkit_application_info_set_version(info, 0, 1, 18);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), &shell);
}

}  // namespace

// Written once by main, before any other thread exists.
bool g_automation = false;
// Any negative value means no limit was given; read_limit only ever stores non-negative counts.
gint64 g_unanswered_close_ms = -1;  // -1: not given
gint64 g_unresponsive_page_ms = -1;
gint64 g_virtual_file_ms = -1;

namespace {

// Notes the milliseconds of `arg` in `ms` when it is `name` followed by a count.
void read_limit(std::string_view arg, std::string_view name, gint64& ms) {
  // Only a prefix match counts; the rest must be wholly digits: "--virtual-file-ms=250" stores
  // 250, while "=25x", "=" or "=-5" leave the value as it was.
  if (!arg.starts_with(name)) return;
  const std::string_view digits = arg.substr(name.size());
  gint64 value = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Repeated arguments overwrite each other, so the last well-formed one wins.
  if (error == std::errc() && end == digits.data() + digits.size() && value >= 0) ms = value;
}

// A limit given without --automation is ignored; 250 ms becomes 250000 µs.
gint64 limit_us(gint64 ms, gint64 fallback) { return g_automation && ms >= 0 ? ms * 1000 : fallback; }

}  // namespace

void note_process_arguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The flag is read only when a limit is asked for, so its place among the arguments does not
    // matter.
    if (arg == "--automation") g_automation = true;
    read_limit(arg, "--unanswered-close-ms=", g_unanswered_close_ms);
    read_limit(arg, "--unresponsive-page-ms=", g_unresponsive_page_ms);
    read_limit(arg, "--virtual-file-ms=", g_virtual_file_ms);
  }
}

bool automation_requested() { return g_automation; }

gint64 automation_unanswered_close_us(gint64 fallback) { return limit_us(g_unanswered_close_ms, fallback); }

gint64 automation_unresponsive_page_us(gint64 fallback) { return limit_us(g_unresponsive_page_ms, fallback); }

gint64 automation_virtual_file_us(gint64 fallback) { return limit_us(g_virtual_file_ms, fallback); }

void allow_automation(Shell& shell, WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The handler only sets the session's name and version and connects the view request; the shell
  // outlives every session.
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);
}

#else

void note_process_arguments(int, char**) {}
bool automation_requested() { return false; }
gint64 automation_unanswered_close_us(gint64 fallback) { return fallback; }
gint64 automation_unresponsive_page_us(gint64 fallback) { return fallback; }
gint64 automation_virtual_file_us(gint64 fallback) { return fallback; }
void allow_automation(Shell&, WebKitWebContext*) {}

#endif
