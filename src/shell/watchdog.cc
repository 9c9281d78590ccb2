/*
 * Watches the editor page for a hang or the end of its web process. A repeating beat sends the
 * page a trivial script as a ping, and WebKit's responsiveness and termination signals update the
 * same shared flags. hung() takes the earlier silence of the two sources and compares it with the
 * limit. A hang or an ended process brings up one native question, and choosing to reload starts a
 * new ping round, ends the old process if it still runs, and loads the start page with a
 * `reopened` value. The beat sends pings and raises prompts only once a document has committed and
 * the process is alive.
 */
#include "watchdog.h"

#include <memory>
#include <string>

#include "callback_context.h"
#include "main_window.h"
#include "native_question.h"
#include "window_close.h"

namespace {

// These are the response ids given to the native question; kReload is also the default.
enum PromptAnswer { kWait = 1, kReload = 2 };

constexpr const char kDraftsNote[] =
    "편집기를 다시 열어도 저장하지 않은 코드는 사라지지 않고, 프로젝트를 열 때 되돌려 받을 수 있습니다.";

}  // namespace

// One sign of life asked of the page, handed to its answer.
struct Watchdog::Ping {
  Watchdog* watch;
  // This is ping_round_ at the moment of sending; an answer from an earlier round came from a page
  // that has since been reloaded.
  guint round;
};

gint64 Watchdog::silent_since() const {
  gint64 since = webkit_silent_since_;
  // Uses the earlier of WebKit's silence start and the pending ping's send time, and ignores the
  // ping while a page dialog shows. Example: WebKit silent since 10 s and a ping sent at 8 s gives
  // 8 s; with a dialog showing it gives 10 s. A result of 0 means not silent.
  if (ping_in_flight_ && !page_dialog_showing_ && (since == 0 || ping_sent_at_ < since)) since = ping_sent_at_;
  return since;
}

bool Watchdog::hung(gint64 now) const {
  const gint64 since = silent_since();
  // Example: silent since 8 s, now 13 s, limit 5 s, so hung.
  return since != 0 && now - since >= unresponsive_us_;
}

void Watchdog::show_prompt(ReloadCause cause) {
  // Only one prompt shows at a time, and the window-close question goes first.
  if (prompt_ != nullptr || close_.question_showing()) return;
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
  // Dismissing the question answers kWait, so only the explicit choice reloads.
  prompt_ = ask_natively(GTK_WINDOW(editor_.window()), question, [this, cause](int answer) {
    prompt_ = nullptr;
    if (answer == kReload) reload_editor(cause);
  });
}

void Watchdog::on_ping_answer(GObject* view, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Ping> ping = take_back<Ping>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr) g_object_unref(value);
  // An error is an answer too: the page was between documents, which a hung one never is.
  g_clear_error(&error);
  Watchdog& watch = *ping->watch;
  // A stale round returns before any flag changes, so a late answer from the ended page leaves the
  // new page's state alone.
  if (ping->round != watch.ping_round_) return;
  watch.ping_in_flight_ = false;
  // An answer shows that no dialog is blocking the page now.
  watch.page_dialog_showing_ = false;
  // The page came back by itself: the question is moot.
  if (!watch.hung(g_get_monotonic_time()) && !watch.web_process_ended_) watch.withdraw_prompt();
}

void Watchdog::send_ping() {
  ping_in_flight_ = true;
  ping_sent_at_ = g_get_monotonic_time();
  webkit_web_view_call_async_javascript_function(editor_.view(), "return true;", -1, nullptr, nullptr, nullptr,
                                                 nullptr, on_ping_answer,
                                                 hand_over(std::make_unique<Ping>(Ping{this, ping_round_})));
}

gboolean Watchdog::on_beat(gpointer data) {
  Watchdog& watch = *static_cast<Watchdog*>(data);
  if (watch.editor_.view() == nullptr) return G_SOURCE_REMOVE;  // the window is gone
  if (watch.web_process_ended_ || !watch.document_committed_) return G_SOURCE_CONTINUE;
  // Only one ping is outstanding at a time; an unanswered ping keeps its send time, so the silence
  // keeps growing until the limit.
  if (!watch.ping_in_flight_) watch.send_ping();
  if (watch.hung(g_get_monotonic_time())) watch.show_prompt(ReloadCause::kHang);
  return G_SOURCE_CONTINUE;
}

void Watchdog::on_responsive_changed(GObject* view, GParamSpec*, gpointer data) {
  Watchdog& watch = *static_cast<Watchdog*>(data);
  if (webkit_web_view_get_is_web_process_responsive(WEBKIT_WEB_VIEW(view))) {
    // The silence start is kept through repeated unresponsive notices and cleared only when the
    // page is responsive again.
    watch.webkit_silent_since_ = 0;
  } else if (watch.webkit_silent_since_ == 0) {
    // WebKit does not time its check while a dialog of the page's shows: silent is hung.
    watch.webkit_silent_since_ = g_get_monotonic_time();
    watch.page_dialog_showing_ = false;
  }
}

void Watchdog::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  // Our own ending of a hung process, on the way to a new one.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  Watchdog& watch = *static_cast<Watchdog*>(data);
  watch.web_process_ended_ = true;
  watch.ping_in_flight_ = false;
  watch.withdraw_prompt();
  watch.show_prompt(ReloadCause::kProcessEnded);
}

void Watchdog::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Watchdog*>(data)->document_committed_ = true;
}

void Watchdog::watch(gint64 unresponsive_us, guint heartbeat_ms) {
  unresponsive_us_ = unresponsive_us;
  watching_ = true;
  WebKitWebView* view = editor_.view();
  g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(on_responsive_changed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_terminated), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_timeout_add(heartbeat_ms, on_beat, this);
}

bool Watchdog::page_cannot_answer() const { return web_process_ended_ || hung(g_get_monotonic_time()); }

void Watchdog::note_page_dialog(bool showing) {
  if (!watching_) return;
  page_dialog_showing_ = showing;
  // The page could not answer while the dialog showed: its silence counts from now.
  if (!showing && ping_in_flight_) ping_sent_at_ = g_get_monotonic_time();
}

void Watchdog::withdraw_prompt() {
  if (prompt_ != nullptr) gtk_widget_destroy(prompt_);
}

void Watchdog::reload_editor(ReloadCause cause) {
  // Voids the answer to any ping still pending from the old page.
  ++ping_round_;
  ping_in_flight_ = false;
  webkit_silent_since_ = 0;
  page_dialog_showing_ = false;
  document_committed_ = false;
  // A close that waited on the old page is over with it.
  close_.forget_page_wait();
  WebKitWebView* view = editor_.view();
  // Clearing web_process_ended_ and document_committed_ lets the beat resume once the new document
  // commits.
  if (!web_process_ended_) webkit_web_view_terminate_web_process(view);
  web_process_ended_ = false;
  const std::string& start = start_url_;
  // Example: a start of /s gives /s?reopened=hang, and /s?p=1 gives /s?p=1&reopened=hang.
  const std::string uri = start + (start.find('?') == std::string::npos ? "?" : "&") +
                          (cause == ReloadCause::kHang ? "reopened=hang" : "reopened=crash");
  webkit_web_view_load_uri(view, uri.c_str());
}
