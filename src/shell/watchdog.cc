#include "watchdog.h"

#include <string>

#include "native_question.h"
#include "shell_state.h"

// The watch of the one editor view: made once, alive with the process.
struct PageWatch {
  Shell* shell;
  gint64 unresponsive_us;
  bool ping_in_flight = false;
  gint64 ping_sent_at = 0;
  guint ping_round = 0;             // a reload starts a new round: older answers are void
  gint64 webkit_silent_since = 0;   // is-web-process-responsive went false then, else 0
  bool page_dialog_showing = false; // a dialog of the page's showed since its last answer
  // A document has come into the view's web process: before that there is no page to
  // hang, only a process that may take seconds to start on a busy machine.
  bool document_committed = false;
};

namespace {

enum PromptAnswer { kWait = 1, kReload = 2 };

constexpr const char kDraftsNote[] =
    "편집기를 다시 열어도 저장하지 않은 코드는 사라지지 않고, 프로젝트를 열 때 되돌려 받을 수 있습니다.";

const PageWatch* watch_of(const Shell& shell) { return shell.page_watch; }

gint64 silent_since(const PageWatch& watch) {
  gint64 since = watch.webkit_silent_since;
  if (watch.ping_in_flight && !watch.page_dialog_showing && (since == 0 || watch.ping_sent_at < since))
    since = watch.ping_sent_at;
  return since;
}

bool hung(const PageWatch& watch, gint64 now) {
  const gint64 since = silent_since(watch);
  return since != 0 && now - since >= watch.unresponsive_us;
}

void show_prompt(Shell& shell, ReloadCause cause) {
  if (shell.page_prompt != nullptr || shell.close_question != nullptr) return;
  const bool hang = cause == ReloadCause::kHang;
  NativeQuestion question{
      .title = hang ? "편집기가 응답하지 않음" : "편집기가 멈춤",
      .text = hang ? "편집기가 응답하지 않습니다." : "편집기 페이지가 멈췄습니다.",
      .detail = hang ? std::string("미리보기 중인 페이지의 코드가 끝나지 않고 계속 실행되고 있는 것 같습니다. "
                                   "편집기를 다시 열면 미리보기를 한 번 끈 채로 프로젝트를 엽니다. ") + kDraftsNote
                     : std::string("편집기 페이지를 실행하던 부분이 끝나 버렸습니다. ") + kDraftsNote,
      .choices = {{hang ? "기다리기" : "나중에", kWait}, {"편집기 다시 열기", kReload}},
      .default_response = kReload,
      .dismiss_response = kWait,
  };
  shell.page_prompt = ask_natively(GTK_WINDOW(shell.window), question, [&shell, cause](int answer) {
    shell.page_prompt = nullptr;
    if (answer == kReload) reload_editor(shell, cause);
  });
}

struct Ping {
  PageWatch* watch;
  guint round;
};

void on_ping_answer(GObject* view, GAsyncResult* result, gpointer data) {
  const Ping ping = *static_cast<Ping*>(data);
  delete static_cast<Ping*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr) g_object_unref(value);
  // An error is an answer too: the page was between documents, which a hung one never is.
  g_clear_error(&error);
  PageWatch& watch = *ping.watch;
  if (ping.round != watch.ping_round) return;
  watch.ping_in_flight = false;
  watch.page_dialog_showing = false;
  // The page came back by itself: the question is moot.
  if (!hung(watch, g_get_monotonic_time()) && !watch.shell->web_process_ended) withdraw_page_prompt(*watch.shell);
}

void send_ping(PageWatch& watch) {
  watch.ping_in_flight = true;
  watch.ping_sent_at = g_get_monotonic_time();
  webkit_web_view_call_async_javascript_function(watch.shell->view, "return true;", -1, nullptr, nullptr, nullptr,
                                                 nullptr, on_ping_answer, new Ping{&watch, watch.ping_round});
}

gboolean on_beat(gpointer data) {
  PageWatch& watch = *static_cast<PageWatch*>(data);
  Shell& shell = *watch.shell;
  if (shell.view == nullptr) return G_SOURCE_REMOVE;  // the window is gone
  if (shell.web_process_ended || !watch.document_committed) return G_SOURCE_CONTINUE;
  if (!watch.ping_in_flight) send_ping(watch);
  if (hung(watch, g_get_monotonic_time())) show_prompt(shell, ReloadCause::kHang);
  return G_SOURCE_CONTINUE;
}

void on_responsive_changed(GObject* view, GParamSpec*, gpointer data) {
  PageWatch& watch = *static_cast<PageWatch*>(data);
  if (webkit_web_view_get_is_web_process_responsive(WEBKIT_WEB_VIEW(view))) {
    watch.webkit_silent_since = 0;
  } else if (watch.webkit_silent_since == 0) {
    // WebKit does not time its check while a dialog of the page's shows: silent is hung.
    watch.webkit_silent_since = g_get_monotonic_time();
    watch.page_dialog_showing = false;
  }
}

void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  // Our own ending of a hung process, on the way to a new one.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  PageWatch& watch = *static_cast<PageWatch*>(data);
  Shell& shell = *watch.shell;
  shell.web_process_ended = true;
  watch.ping_in_flight = false;
  withdraw_page_prompt(shell);
  show_prompt(shell, ReloadCause::kProcessEnded);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<PageWatch*>(data)->document_committed = true;
}

}  // namespace

void watch_editor_page(Shell& shell, gint64 unresponsive_us, guint heartbeat_ms) {
  auto* watch = new PageWatch{&shell, unresponsive_us};
  shell.page_watch = watch;
  g_signal_connect(shell.view, "notify::is-web-process-responsive", G_CALLBACK(on_responsive_changed), watch);
  g_signal_connect(shell.view, "web-process-terminated", G_CALLBACK(on_terminated), watch);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), watch);
  g_timeout_add(heartbeat_ms, on_beat, watch);
}

bool page_cannot_answer(const Shell& shell) {
  const PageWatch* watch = watch_of(shell);
  return shell.web_process_ended || (watch != nullptr && hung(*watch, g_get_monotonic_time()));
}

void note_page_dialog(Shell& shell, bool showing) {
  PageWatch* watch = shell.page_watch;
  if (watch == nullptr) return;
  watch->page_dialog_showing = showing;
  // The page could not answer while the dialog showed: its silence counts from now.
  if (!showing && watch->ping_in_flight) watch->ping_sent_at = g_get_monotonic_time();
}

bool page_dialog_showing(const Shell& shell) {
  const PageWatch* watch = watch_of(shell);
  return watch != nullptr && watch->page_dialog_showing;
}

void withdraw_page_prompt(Shell& shell) {
  if (shell.page_prompt != nullptr) gtk_widget_destroy(shell.page_prompt);
}

void reload_editor(Shell& shell, ReloadCause cause) {
  PageWatch& watch = *shell.page_watch;
  ++watch.ping_round;
  watch.ping_in_flight = false;
  watch.webkit_silent_since = 0;
  watch.page_dialog_showing = false;
  watch.document_committed = false;
  // A close that waited on the old page is over with it (window_close.cc).
  shell.close_asked_at = 0;
  if (!shell.web_process_ended) webkit_web_view_terminate_web_process(shell.view);
  shell.web_process_ended = false;
  const std::string& start = shell.context.start_url;
  const std::string uri = start + (start.find('?') == std::string::npos ? "?" : "&") +
                          (cause == ReloadCause::kHang ? "reopened=hang" : "reopened=crash");
  webkit_web_view_load_uri(shell.view, uri.c_str());
}
