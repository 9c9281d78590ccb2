#include "automation.h"

#include <cstring>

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

bool g_automation = false;  // written once by main, before any other thread exists

void note_process_arguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) g_automation = true;
}

bool automation_requested() { return g_automation; }

void allow_automation(Shell& shell, WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);
}

#else

void note_process_arguments(int, char**) {}
bool automation_requested() { return false; }
void allow_automation(Shell&, WebKitWebContext*) {}

#endif
