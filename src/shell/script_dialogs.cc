#include "script_dialogs.h"

#include <memory>
#include <optional>
#include <string_view>

#include "callback_context.h"
#include "native_question.h"
#include "random_token.h"

namespace {

enum Answer { kCancel = 1, kOk = 2, kStay = 3, kLeave = 4 };

constexpr const char kOkLabel[] = "확인";
constexpr const char kCancelLabel[] = "취소";

// What the leave question says when the page gives no text of its own; the editor's own text.
constexpr const char kLeaveText[] = "수정된 코드가 아직 저장되지 않았습니다. 정말 나갈까요?";

constexpr const char kStopChoice[] = "미리보기를 새로 그릴 때까지 이 페이지의 대화 상자 띄우지 않기";

// What every dialog of a pupil's page carries and the editor's never do: the page writes
// only the bold text, so a page that copies one of the editor's questions word for word,
// in a project named after the program, still shows as the page's.
constexpr const char kPupilTitleMark[] = " — 페이지의 메시지";
constexpr const char kPupilDetail[] = "프로젝트의 페이지가 띄운 창입니다. 이 프로그램이 묻는 말이 아닙니다.";

// An invisible separator on each side of the token: nothing a page writes by chance.
constexpr std::string_view kMarkerEdge = "\u2063";

constexpr const char kDataKey[] = "ovelin-script-dialogs";

// The dialogs of one view: made with it; a dialog that still shows when the view goes
// holds them until it is answered, and finds `view` null.
struct Dialogs {
  ScriptDialogSettings settings;
  WebKitWebView* view;  // null once it is gone
  std::string project_name = {};
  int pupil_dialogs = 0;      // shown by the pupil's page since it was last shown
  bool pupil_stopped = false; // the pupil chose to stop them until then
};
using DialogsRef = std::shared_ptr<Dialogs>;

DialogsRef* ref_of(WebKitWebView* view) { return static_cast<DialogsRef*>(g_object_get_data(G_OBJECT(view), kDataKey)); }

// The editor page's own text without its marker, or nothing for any other page's.
std::optional<std::string_view> editor_text(const Dialogs& dialogs, std::string_view message) {
  const std::string& marker = dialogs.settings.marker;
  if (marker.empty() || message.size() < marker.size() || !same_secret(message.substr(0, marker.size()), marker))
    return std::nullopt;
  return message.substr(marker.size());
}

// Sets the page's answer; it is given once the dialog is closed, or at once when the
// dialog is answered within the signal.
void settle(WebKitScriptDialog* dialog, int response, const std::string& text) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, response == kOk);
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, response == kLeave);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Left unset, the page's prompt gives null, as a cancelled one does.
      if (response == kOk) webkit_script_dialog_prompt_set_text(dialog, text.c_str());
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      break;
  }
}

NativeQuestion leave_question(const char* message) {
  return NativeQuestion{
      .title = "페이지 나가기",
      .text = message != nullptr && *message != '\0' ? message : kLeaveText,
      .detail = "나가면 저장하지 않은 코드가 사라질 수 있습니다.",
      .choices = {{"나가기", kLeave}, {"머무르기", kStay}},
      .default_response = kStay,
      .dismiss_response = kStay,
      .own_group = true,
      .role = kScriptDialogRole,
  };
}

NativeQuestion page_question(WebKitScriptDialog* dialog, std::string title, std::string_view text) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  NativeQuestion question{
      .title = std::move(title),
      .text = std::string(text),
      .detail = {},
      .choices = {{kCancelLabel, kCancel}, {kOkLabel, kOk}},
      .default_response = kOk,
      .dismiss_response = kCancel,
      .kind = GTK_MESSAGE_QUESTION,
      .own_group = true,
      .role = kScriptDialogRole,
  };
  if (type == WEBKIT_SCRIPT_DIALOG_ALERT) {
    question.choices = {{kOkLabel, kOk}};
    question.dismiss_response = kOk;
    question.kind = GTK_MESSAGE_INFO;
  } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    const char* given = webkit_script_dialog_prompt_get_default_text(dialog);
    question.field = given != nullptr ? given : "";
  }
  return question;
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  const DialogsRef dialogs = *static_cast<DialogsRef*>(data);
  const char* raw = webkit_script_dialog_get_message(dialog);
  const std::string_view message = raw != nullptr ? raw : "";
  NativeQuestion question;
  bool pupil = false;
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    question = leave_question(raw);
  } else if (const std::optional<std::string_view> own =
                 dialogs->settings.pupils_only ? std::nullopt : editor_text(*dialogs, message)) {
    question = page_question(dialog, dialogs->settings.program_name, *own);
  } else {
    pupil = true;
    // Answered unseen, as the pupil chose: alert goes on, confirm is false, prompt null.
    if (dialogs->pupil_stopped) {
      settle(dialog, kCancel, {});
      return TRUE;
    }
    const std::string& name = dialogs->project_name;
    question = page_question(dialog, (name.empty() ? dialogs->settings.program_name : name) + kPupilTitleMark, message);
    question.detail = kPupilDetail;
    if (++dialogs->pupil_dialogs > kPupilDialogsBeforeStopChoice) question.check = kStopChoice;
  }
  // Answered later: the page waits on the dialog until it is closed. The view takes no
  // press or key meanwhile, which would reach the page only after the answer.
  webkit_script_dialog_ref(dialog);
  if (dialogs->settings.on_showing) dialogs->settings.on_showing(true);
  if (dialogs->view != nullptr) gtk_widget_set_sensitive(GTK_WIDGET(dialogs->view), FALSE);
  ask_natively(dialogs->settings.parent, question, [dialogs, dialog, pupil](const NativeAnswer& given) {
    if (pupil && given.checked) dialogs->pupil_stopped = true;
    settle(dialog, given.response, given.text);
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
    if (dialogs->view != nullptr) {
      gtk_widget_set_sensitive(GTK_WIDGET(dialogs->view), TRUE);
      gtk_widget_grab_focus(GTK_WIDGET(dialogs->view));
    }
    if (dialogs->settings.on_showing) dialogs->settings.on_showing(false);
  });
  return TRUE;
}

// A new page at the top: the pupil's page shown anew in the page window; a new editor
// page, which tells its project's name again once it has one.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  Dialogs& dialogs = **static_cast<DialogsRef*>(data);
  if (!dialogs.settings.pupils_only) dialogs.project_name.clear();
  dialogs.pupil_dialogs = 0;
  dialogs.pupil_stopped = false;
}

}  // namespace

std::string script_dialog_marker(std::string_view call_token) {
  std::string marker(kMarkerEdge);
  marker += call_token;
  marker += kMarkerEdge;
  return marker;
}

void answer_script_dialogs(WebKitWebView* view, ScriptDialogSettings settings) {
  auto owned = std::make_unique<DialogsRef>(std::make_shared<Dialogs>(Dialogs{std::move(settings), view}));
  DialogsRef* ref = owned.get();
  // The view holds them, and they go with it.
  g_object_set_data_full(G_OBJECT(view), kDataKey, hand_over(std::move(owned)), free_context<DialogsRef>);
  // Cleared when the view is disposed, before its data goes.
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&(*ref)->view));
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), ref);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), ref);
}

void show_pupil_page_anew(WebKitWebView* view) {
  if (DialogsRef* ref = view != nullptr ? ref_of(view) : nullptr) {
    (*ref)->pupil_dialogs = 0;
    (*ref)->pupil_stopped = false;
  }
}

void name_pupil_pages(WebKitWebView* view, std::string project_name) {
  if (DialogsRef* ref = view != nullptr ? ref_of(view) : nullptr) (*ref)->project_name = std::move(project_name);
}

std::string pupil_page_name(WebKitWebView* view) {
  DialogsRef* ref = view != nullptr ? ref_of(view) : nullptr;
  return ref != nullptr ? (*ref)->project_name : std::string();
}
