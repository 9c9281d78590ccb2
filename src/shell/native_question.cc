/*
 * Builds a modal GTK message dialog from a NativeQuestion and reports its outcome through a
 * callback, without running a nested loop. A heap Pending holds the callback, the dismiss response
 * and the optional entry and check box. It is handed to both the "response" and "destroy"
 * handlers, and the destroy handler frees it. answer() reads the widgets and calls back at most
 * once, and a dialog destroyed without a response answers the dismiss response.
 */
#include "native_question.h"

#include <memory>

#include "callback_context.h"

namespace {

// A page's text can be of any length: past this many lines it ends in "…", so the
// buttons stay on the screen.
constexpr int kMostTextLines = 24;

// One dialog's state, owned through the context handed to its signals; field and check stay null
// when the question asks for neither.
struct Pending {
  std::function<void(const NativeAnswer&)> on_answer;
  int dismiss_response;
  GtkEntry* field = nullptr;
  GtkToggleButton* check = nullptr;
  // Set by the first answer, so later ones, such as the destroy that follows a response, do
  // nothing.
  bool answered = false;
};

void answer(Pending& pending, int response) {
  if (pending.answered) return;
  pending.answered = true;
  NativeAnswer given{response, {}, false};
  // A dismissed dialog gives no text even when it has a field, so NativeAnswer.text stays empty;
  // the check box is read in either case.
  if (pending.field != nullptr && response != pending.dismiss_response) given.text = gtk_entry_get_text(pending.field);
  if (pending.check != nullptr) given.checked = gtk_toggle_button_get_active(pending.check);
  // Taken out first: the answer may destroy the dialog (and so this pending) itself.
  std::function<void(const NativeAnswer&)> on_answer = std::move(pending.on_answer);
  on_answer(given);
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  Pending& pending = *static_cast<Pending*>(data);
  // GTK's own responses, such as Escape or the window's close, are not positive and become
  // dismiss_response; a choice given as 3 stays 3.
  answer(pending, response > 0 ? response : pending.dismiss_response);
  // Answered before this destroy, because destroying the dialog runs on_destroy, which frees the
  // Pending and takes its widgets with it.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// The dialog's last signal: its context goes with it.
void on_destroy(GtkWidget*, gpointer data) {
  // Frees the Pending when this handler ends; its answer only counts when no response came first.
  const std::unique_ptr<Pending> pending = take_back<Pending>(data);
  answer(*pending, pending->dismiss_response);
}

// Bounds only the labels already in the message area; the entry and check box are packed in after
// this runs.
void bound_text(GtkWidget* message_area) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(message_area));
  for (GList* item = children; item != nullptr; item = item->next) {
    if (!GTK_IS_LABEL(item->data)) continue;
    gtk_label_set_lines(GTK_LABEL(item->data), kMostTextLines);
    gtk_label_set_ellipsize(GTK_LABEL(item->data), PANGO_ELLIPSIZE_END);
  }
  g_list_free(children);
}

}  // namespace

GtkWidget* ask_natively(GtkWindow* parent, const NativeQuestion& question,
                        std::function<void(const NativeAnswer&)> on_answer) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             question.kind, GTK_BUTTONS_NONE, "%s", question.text.c_str());
  if (!question.detail.empty())
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", question.detail.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), question.title.c_str());
  if (question.own_group) {
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, GTK_WINDOW(dialog));
    g_object_unref(group);  // the dialog holds it
  }
  if (!question.role.empty()) gtk_window_set_role(GTK_WINDOW(dialog), question.role.c_str());
  for (const NativeChoice& choice : question.choices)
    gtk_dialog_add_button(GTK_DIALOG(dialog), choice.label.c_str(), choice.response);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), question.default_response);

  auto owned = std::make_unique<Pending>(Pending{std::move(on_answer), question.dismiss_response});
  Pending* pending = owned.get();
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  bound_text(area);
  if (question.field) {
    GtkWidget* field = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(field), question.field->c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(field), TRUE);
    gtk_box_pack_start(GTK_BOX(area), field, FALSE, FALSE, 0);
    pending->field = GTK_ENTRY(field);
  }
  if (!question.check.empty()) {
    GtkWidget* check = gtk_check_button_new_with_label(question.check.c_str());
    gtk_box_pack_start(GTK_BOX(area), check, FALSE, FALSE, 0);
    pending->check = GTK_TOGGLE_BUTTON(check);
  }
  // Handed to both handlers; the last, "destroy", takes it back.
  gpointer context = hand_over(std::move(owned));
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), context);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), context);
  gtk_widget_show_all(dialog);
  // pending still points at the Pending owned through the context, and it stays valid while the
  // dialog lives.
  if (pending->field != nullptr) {
    gtk_widget_grab_focus(GTK_WIDGET(pending->field));
    gtk_editable_select_region(GTK_EDITABLE(pending->field), 0, -1);
  } else if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), question.default_response)) {
    // Focus on the default button, not on the check box that would come first.
    gtk_widget_grab_focus(button);
  }
  gtk_window_present(GTK_WINDOW(dialog));
  return dialog;
}

// Drops the field's text and the check box's state and passes on only the response number.
GtkWidget* ask_natively(GtkWindow* parent, const NativeQuestion& question, std::function<void(int)> on_answer) {
  return ask_natively(parent, question, [on_answer = std::move(on_answer)](const NativeAnswer& given) {
    on_answer(given.response);
  });
}
