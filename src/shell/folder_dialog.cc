/*
 * Shows the native picker for "dialog.open" and answers the page once the picker closes.
 * open_picker takes the shell's single chooser turn, builds the dialog and hands a Picker that
 * owns the reply to the response handler. on_response takes it back, gives the turn back and
 * resolves the reply with JSON. A refused turn rejects the reply at once and shows nothing.
 */
#include "folder_dialog.h"

#include <nlohmann/json.hpp>

#include "callback_context.h"
#include "shell_state.h"

namespace {

struct Picker {
  Shell* shell;
  bool multiple;
  std::unique_ptr<PageReply> reply;
};

// g_filename_display_name turns an on-disk filename into UTF-8 text for the JSON; its returned
// copy is freed here.
std::string utf8_path(const char* filename) {
  gchar* utf8 = g_filename_display_name(filename);
  std::string text = utf8;
  g_free(utf8);
  return text;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  const std::unique_ptr<Picker> picker = take_back<Picker>(data);
  picker->shell->file_chooser.give_back();
  // Stays null on cancel. On accept with multiple set it becomes an array, possibly empty;
  // otherwise it is the first name, or null when none came back.
  nlohmann::json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    if (picker->multiple) {
      result = nlohmann::json::array();
      for (GSList* n = names; n; n = n->next) result.push_back(utf8_path(static_cast<char*>(n->data)));
    } else if (names) {
      result = utf8_path(static_cast<char*>(names->data));
    }
    g_slist_free_full(names, g_free);
  }
  picker->reply->resolve_json(result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  g_object_unref(dialog);
}

}  // namespace

void open_picker(Shell& shell, const PickerOptions& options, std::unique_ptr<PageReply> reply) {
  if (!shell.file_chooser.take()) {
    reply->reject("a dialog is already open");
    return;
  }
  const GtkFileChooserAction action =
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  const std::string title =
      !options.title.empty() ? options.title : (options.directory ? "폴더 선택" : "파일 선택");
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), GTK_WINDOW(shell.editor.window()), action, "선택", "취소");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), options.multiple);
  if (!options.default_path.empty())
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), options.default_path.c_str());

  g_signal_connect(dialog, "response", G_CALLBACK(on_response),
                   hand_over(std::make_unique<Picker>(Picker{&shell, options.multiple, std::move(reply)})));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}
