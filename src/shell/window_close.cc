#include "window_close.h"

#include "main_window.h"
#include "native_question.h"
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

}  // namespace

void WindowClose::tell_save_failed(const std::vector<std::string>& failures) {
  NativeQuestion told{
      .title = "창 닫기",
      .text = "파일을 저장하지 못해 창을 닫지 않았습니다.",
      .detail = "저장하지 못한 파일:" + lines(failures),
      .choices = {{"확인", kCancel}},
      .default_response = kCancel,
      .dismiss_response = kCancel,
  };
  question_ = ask_natively(GTK_WINDOW(editor_.window()), told, [this](int) { question_ = nullptr; });
}

// The page cannot answer the close: the program asks from what it holds. `question_showing`:
// a question of the page's shows, which may stand for text the program does not hold.
void WindowClose::ask_from_drafts(bool question_showing) {
  GtkWidget* window = editor_.window();
  const std::vector<std::string> names = drafts_.names ? drafts_.names() : std::vector<std::string>{};
  if (names.empty() && !question_showing) {
    gtk_widget_destroy(window);
    return;
  }
  watchdog_.withdraw_prompt();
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
  question_ = ask_natively(GTK_WINDOW(window), question, [this, window](int answer) {
    question_ = nullptr;
    if (answer == kDiscard) {
      gtk_widget_destroy(window);
    } else if (answer == kSave) {
      const std::vector<std::string> failures = drafts_.save();
      if (failures.empty()) gtk_widget_destroy(window);
      else tell_save_failed(failures);
    }
  });
}

void WindowClose::on_page_answer(GObject* view, GAsyncResult* result, gpointer data) {
  WindowClose& close = *static_cast<WindowClose*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  g_clear_error(&error);
  const bool answered = value != nullptr;
  const bool may_close = answered && jsc_value_to_boolean(value);
  if (value != nullptr) g_object_unref(value);
  // A reload since (the watchdog's) voided this close; its page is gone.
  const bool void_round = close.asked_at_ == 0;
  if (void_round) return;
  close.asked_at_ = 0;
  if (!answered) {
    // A load in progress or an ended web process: the page could not ask.
    if (close.question_ == nullptr) close.ask_from_drafts(false);
    return;
  }
  // The pupil answered the page's own question: it stands over the program's.
  if (close.question_ != nullptr) gtk_widget_destroy(close.question_);
  if (may_close) gtk_widget_destroy(close.editor_.window());
}

gboolean WindowClose::on_window_delete(GtkWidget*, GdkEvent*, gpointer data) {
  WindowClose& close = *static_cast<WindowClose*>(data);
  const Watchdog& watchdog = close.watchdog_;
  if (close.question_ != nullptr) return TRUE;
  if (watchdog.page_cannot_answer()) {
    close.ask_from_drafts(false);
    return TRUE;
  }
  const gint64 now = g_get_monotonic_time();
  if (close.asked_at_ == 0) {
    close.asked_at_ = now;
    webkit_web_view_call_async_javascript_function(close.editor_.view(), kAskPage, -1, nullptr, nullptr,
                                                   nullptr, nullptr, on_page_answer, &close);
    return TRUE;
  }
  // Pressed again while the page has not answered the first close.
  if (watchdog.page_dialog_showing()) close.ask_from_drafts(true);
  else if (now - close.asked_at_ >= close.unanswered_close_us_) close.ask_from_drafts(false);
  return TRUE;
}

void WindowClose::guard(CloseDrafts drafts, gint64 unanswered_close_us) {
  drafts_ = std::move(drafts);
  unanswered_close_us_ = unanswered_close_us;
  g_signal_connect(editor_.window(), "delete-event", G_CALLBACK(on_window_delete), this);
}
