#include "leave_dialog.h"

#include "native_question.h"

namespace {

enum LeaveAnswer { kStay = 1, kLeave = 2 };

// What the question says when the page gives no text of its own; the editor's own text.
constexpr const char kLeaveText[] = "수정된 코드가 아직 저장되지 않았습니다. 정말 나갈까요?";

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  const char* message = webkit_script_dialog_get_message(dialog);
  NativeQuestion question{
      .title = "페이지 나가기",
      .text = message != nullptr && *message != '\0' ? message : kLeaveText,
      .detail = "나가면 저장하지 않은 코드가 사라질 수 있습니다.",
      .choices = {{"나가기", kLeave}, {"머무르기", kStay}},
      .default_response = kStay,
      .dismiss_response = kStay,
  };
  // Answered later: the page waits on the dialog until it is closed.
  webkit_script_dialog_ref(dialog);
  ask_natively(GTK_WINDOW(data), question, [dialog](int answer) {
    webkit_script_dialog_confirm_set_confirmed(dialog, answer == kLeave);
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
  });
  return TRUE;
}

}  // namespace

void ask_leave_in_korean(GtkWindow* parent, WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), parent);
}
