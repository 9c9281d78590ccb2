#include "window_close.h"

#include "native_question.h"
#include "shell_state.h"
#include "watchdog.h"

namespace {

enum CloseAnswer { kCancel = 1, kDiscard = 2, kSave = 3 };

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

std::string lines(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += "\n• " + item;
  return out;
}

void tell_save_failed(Shell& shell, const std::vector<std::string>& failures) {
  NativeQuestion told{
      .title = "창 닫기",
      .text = "파일을 저장하지 못해 창을 닫지 않았습니다.",
      .detail = "저장하지 못한 파일:" + lines(failures),
      .choices = {{"확인", kCancel}},
      .default_response = kCancel,
      .dismiss_response = kCancel,
  };
  shell.close_question = ask_natively(GTK_WINDOW(shell.window), told, [&shell](int) { shell.close_question = nullptr; });
}

// The page cannot answer the close: the program asks from what it holds. `question_showing`:
// a question of the page's shows, which may stand for text the program does not hold.
void ask_from_drafts(Shell& shell, bool question_showing) {
  const std::vector<std::string> names = shell.close_drafts.names ? shell.close_drafts.names() : std::vector<std::string>{};
  if (names.empty() && !question_showing) {
    gtk_widget_destroy(shell.window);
    return;
  }
  withdraw_page_prompt(shell);
  const bool held = !names.empty();
  NativeQuestion question{
      .title = "창 닫기",
      .text = held ? "저장하지 않은 파일이 있습니다. 저장하고 닫을까요?" : "편집기가 지금 답할 수 없습니다. 그래도 닫을까요?",
      .detail = held ? "편집기가 지금 답할 수 없어, 프로그램이 가지고 있는 내용으로 묻습니다." + lines(names)
                     : "편집기에 질문 창이 열려 있어 저장하지 않은 코드가 있는지 알 수 없습니다. 닫으면 저장하지 않은 코드가 사라질 수 있습니다.",
      .choices = {},
      .default_response = kCancel,
      .dismiss_response = kCancel,
  };
  if (held) question.choices.push_back({"저장하고 닫기", kSave});
  question.choices.push_back({"저장하지 않고 닫기", kDiscard});
  question.choices.push_back({"취소", kCancel});
  shell.close_question = ask_natively(GTK_WINDOW(shell.window), question, [&shell](int answer) {
    shell.close_question = nullptr;
    if (answer == kDiscard) {
      gtk_widget_destroy(shell.window);
    } else if (answer == kSave) {
      const std::vector<std::string> failures = shell.close_drafts.save();
      if (failures.empty()) gtk_widget_destroy(shell.window);
      else tell_save_failed(shell, failures);
    }
  });
}

void on_page_answer(GObject* view, GAsyncResult* result, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  g_clear_error(&error);
  const bool answered = value != nullptr;
  const bool may_close = answered && jsc_value_to_boolean(value);
  if (value != nullptr) g_object_unref(value);
  // A reload since (the watchdog's) voided this close; its page is gone.
  const bool void_round = shell.close_asked_at == 0;
  if (void_round) return;
  shell.close_asked_at = 0;
  if (!answered) {
    // A load in progress or an ended web process: the page could not ask.
    if (shell.close_question == nullptr) ask_from_drafts(shell, false);
    return;
  }
  // The pupil answered the page's own question: it stands over the program's.
  if (shell.close_question != nullptr) gtk_widget_destroy(shell.close_question);
  if (may_close) gtk_widget_destroy(shell.window);
}

gboolean on_window_delete(GtkWidget*, GdkEvent*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (shell.close_question != nullptr) return TRUE;
  if (page_cannot_answer(shell)) {
    ask_from_drafts(shell, false);
    return TRUE;
  }
  const gint64 now = g_get_monotonic_time();
  if (shell.close_asked_at == 0) {
    shell.close_asked_at = now;
    webkit_web_view_call_async_javascript_function(shell.view, kAskPage, -1, nullptr, nullptr, nullptr, nullptr,
                                                   on_page_answer, &shell);
    return TRUE;
  }
  // Pressed again while the page has not answered the first close.
  if (page_dialog_showing(shell)) ask_from_drafts(shell, true);
  else if (now - shell.close_asked_at >= shell.unanswered_close_us) ask_from_drafts(shell, false);
  return TRUE;
}

}  // namespace

void guard_window_close(Shell& shell, gint64 unanswered_close_us) {
  shell.unanswered_close_us = unanswered_close_us;
  g_signal_connect(shell.window, "delete-event", G_CALLBACK(on_window_delete), &shell);
}
