#include "download.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "callback_context.h"
#include "desktop_project.h"
#include "shell_state.h"

namespace {

// One download from its start to its "finished" signal, which WebKit sends last,
// after "failed" when it failed.
struct Download {
  Shell* shell;
  WebKitWebView* view;  // the view that started it; reports go only to the editor's
  std::string url;
  bool failed = false;
};

void report(const Download& d, const char* state, const std::string& message = "") {
  if (d.view == nullptr || d.view != d.shell->editor.view()) return;
  const nlohmann::json detail = {{"url", d.url}, {"state", state}, {"message", message}};
  const std::string script = "window.dispatchEvent(new CustomEvent('ovelin-download', { detail: " +
                             detail.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + " }));";
  webkit_web_view_evaluate_javascript(d.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The projects folder on the Desktop when it exists, else the Desktop, else home.
std::string start_folder(Shell& shell) {
  Result<std::string> desktop = shell.app.paths.desktop_dir();
  if (!desktop) return g_get_home_dir();
  gchar* projects = g_build_filename(desktop.value().c_str(), std::string(PROJECTS_ROOT_FOLDER).c_str(), nullptr);
  std::string folder = g_file_test(projects, G_FILE_TEST_IS_DIR) ? projects : desktop.value();
  g_free(projects);
  return folder;
}

// The dialog's answer. It holds its own reference on the download: WebKit may be done
// with it meanwhile (the window closing), and the answer must still have an object.
struct Question {
  Shell* shell;
  WebKitDownload* download;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  const std::unique_ptr<Question> question = take_back<Question>(data);
  question->shell->file_chooser.give_back();
  gchar* filename = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)) : nullptr;
  g_object_unref(dialog);
  if (filename != nullptr) {
    // The dialog has asked before replacing a file; WebKit would refuse it otherwise.
    webkit_download_set_allow_overwrite(question->download, TRUE);
    webkit_download_set_destination(question->download, filename);
    g_free(filename);
  } else {
    webkit_download_cancel(question->download);
  }
  g_object_unref(question->download);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer data) {
  Download& d = *static_cast<Download*>(data);
  Shell& shell = *d.shell;
  if (shell.editor.window() == nullptr || !shell.file_chooser.take()) {
    webkit_download_cancel(download);
    return TRUE;
  }
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new("ZIP 파일 저장", GTK_WINDOW(shell.editor.window()),
                                                             GTK_FILE_CHOOSER_ACTION_SAVE, "저장", "취소");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start_folder(shell).c_str());
  if (suggested_name != nullptr && *suggested_name != '\0')
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggested_name);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response),
                   hand_over(std::make_unique<Question>(Question{&shell, WEBKIT_DOWNLOAD(g_object_ref(download))})));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return TRUE;  // the destination follows from the dialog's answer
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
  Download& d = *static_cast<Download*>(data);
  d.failed = true;
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
    report(d, "cancelled");
  else
    report(d, "failed", error != nullptr ? error->message : "");
}

// WebKit's last signal of the download: its context goes with it.
void on_finished(WebKitDownload* download, gpointer data) {
  g_signal_handlers_disconnect_by_data(download, data);
  const std::unique_ptr<Download> d = take_back<Download>(data);
  if (!d->failed) report(*d, "saved");
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  auto d = std::make_unique<Download>(
      Download{&shell, webkit_download_get_web_view(download), uri != nullptr ? uri : ""});
  report(*d, "started");
  // Handed to the three handlers together; the last of them, "finished", takes it back.
  gpointer context = hand_over(std::move(d));
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), context);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), context);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), context);
}

}  // namespace

void handle_downloads(Shell& shell, WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), &shell);
}
