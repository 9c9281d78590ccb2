#include "window_close.h"

#include "shell_state.h"

namespace {

// Runs the page's own beforeunload listeners on an event of the page's making and, when
// one of them objects, asks with the text it gave, in a confirm drawn by WebKit inside the
// view. Gives true when the window may close.
//
// Not webkit_web_view_try_close: WebKit closes the page anyway when the page has not
// started its question within a fraction of a second, which a busy or loaded machine
// misses (seen: closed after 92 ms with unsaved edits, no question asked).
constexpr const char kAskPage[] = R"js(
const event = document.createEvent('BeforeUnloadEvent');
event.initEvent('beforeunload', false, true);
window.dispatchEvent(event);
if (!event.defaultPrevented && !event.returnValue) return true;
return window.confirm(event.returnValue || '수정된 코드가 아직 저장되지 않았습니다. 정말 나갈까요?');
)js";

void on_page_answer(GObject* view, GAsyncResult* result, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  shell.close_asked_at = 0;
  shell.close_question_showing = false;
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // A page that could not run the question (a load in progress, a crashed web process)
  // shows no edits of the pupil's, so the window may go.
  const bool may_close = value == nullptr || jsc_value_to_boolean(value);
  if (value != nullptr) g_object_unref(value);
  g_clear_error(&error);
  if (may_close) gtk_widget_destroy(shell.window);
}

// A dialog while the page is being asked is its question (or one the page asks on the
// way): the page is alive and waits on the pupil. Returns FALSE so that WebKit draws the
// dialog as always.
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (shell.close_asked_at != 0) shell.close_question_showing = true;
  return FALSE;
}

gboolean on_window_delete(GtkWidget*, GdkEvent*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  const gint64 now = g_get_monotonic_time();
  if (shell.close_asked_at == 0) {
    shell.close_asked_at = now;
    webkit_web_view_call_async_javascript_function(shell.view, kAskPage, -1, nullptr, nullptr, nullptr, nullptr,
                                                   on_page_answer, &shell);
    return TRUE;
  }
  const bool unanswered = !shell.close_question_showing && now - shell.close_asked_at >= shell.unanswered_close_us;
  return unanswered ? FALSE : TRUE;
}

}  // namespace

void guard_window_close(Shell& shell, gint64 unanswered_close_us) {
  shell.unanswered_close_us = unanswered_close_us;
  g_signal_connect(shell.window, "delete-event", G_CALLBACK(on_window_delete), &shell);
  g_signal_connect(shell.view, "script-dialog", G_CALLBACK(on_script_dialog), &shell);
}
