#include "native_question.h"

namespace {

struct Pending {
  std::function<void(int)> on_answer;
  int dismiss_response;
  bool answered = false;
};

void answer(Pending& pending, int response) {
  if (pending.answered) return;
  pending.answered = true;
  // Taken out first: the answer may destroy the dialog (and so this pending) itself.
  std::function<void(int)> on_answer = std::move(pending.on_answer);
  on_answer(response);
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  Pending& pending = *static_cast<Pending*>(data);
  answer(pending, response > 0 ? response : pending.dismiss_response);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_destroy(GtkWidget*, gpointer data) {
  Pending* pending = static_cast<Pending*>(data);
  answer(*pending, pending->dismiss_response);
  delete pending;
}

}  // namespace

GtkWidget* ask_natively(GtkWindow* parent, const NativeQuestion& question, std::function<void(int)> on_answer) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", question.text.c_str());
  if (!question.detail.empty())
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", question.detail.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), question.title.c_str());
  for (const NativeChoice& choice : question.choices)
    gtk_dialog_add_button(GTK_DIALOG(dialog), choice.label.c_str(), choice.response);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), question.default_response);

  auto* pending = new Pending{std::move(on_answer), question.dismiss_response};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), pending);
  gtk_widget_show_all(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  return dialog;
}
