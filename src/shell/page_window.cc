#include "page_window.h"

#include <string>

#include "navigation.h"
#include "script_dialogs.h"
#include "shell_state.h"

namespace {

void on_destroyed(GtkWidget*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  shell.page_window = nullptr;
  shell.page_view = nullptr;
}

// window.close() of its page, and WebDriver's "close window".
void on_view_close(WebKitWebView*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (shell.page_window != nullptr) gtk_widget_destroy(shell.page_window);
}

void create_page_window(Shell& shell) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  shell.page_view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", shell.web_context, "user-content-manager", content, "settings",
      webkit_web_view_get_settings(shell.view), "is-controlled-by-automation", shell.automation, nullptr));
  g_object_unref(content);
  guard_navigation(shell, shell.page_view);
  g_signal_connect(shell.page_view, "close", G_CALLBACK(on_view_close), &shell);

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  shell.page_window = GTK_WIDGET(window);
  // The editor's watchdog is not told: this view's page is not the editor's.
  answer_script_dialogs(shell.page_view, ScriptDialogSettings{
                                             .parent = window,
                                             .program_name = shell.context.product_name,
                                             .marker = {},
                                             .origin = shell.context.origin,
                                             .pupils_only = true,
                                             .on_showing = {},
                                         });
  name_pupil_pages(shell.page_view, pupil_page_name(shell.view));
  gtk_window_set_title(window, shell.context.product_name.c_str());
  gtk_window_set_default_size(window, shell.context.window.width, shell.context.window.height);
  if (GdkPixbuf* icon = gtk_window_get_icon(GTK_WINDOW(shell.window))) gtk_window_set_icon(window, icon);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroyed), &shell);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.page_view));
  gtk_widget_show_all(shell.page_window);
}

}  // namespace

void show_in_page_window(Shell& shell, const char* uri) {
  if (shell.page_window == nullptr) create_page_window(shell);
  webkit_web_view_load_uri(shell.page_view, uri);
  gtk_window_present(GTK_WINDOW(shell.page_window));
}
