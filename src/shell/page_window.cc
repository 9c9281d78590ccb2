/*
 * Opens a single top-level window for pages that must not replace the editor and reuses it for
 * later shows. create builds a web view that shares the editor's web context and settings but has
 * an empty user content manager of its own. The view's "close" signal destroys the window, and
 * "destroy" clears both pointers, so the next show() builds a new window.
 */
#include "page_window.h"

#include <string>

#include "navigation.h"
#include "script_dialogs.h"
#include "shell_state.h"

// Runs when GTK destroys the window, which also destroys the view inside it; once the pointers are
// null, view() reports null and show() calls create again.
void PageWindow::on_destroyed(GtkWidget*, gpointer data) {
  PageWindow& page = *static_cast<PageWindow*>(data);
  page.window_ = nullptr;
  page.view_ = nullptr;
}

// window.close() of its page, and WebDriver's "close window".
void PageWindow::on_view_close(WebKitWebView*, gpointer data) {
  PageWindow& page = *static_cast<PageWindow*>(data);
  // window_ may already be null if the window was destroyed first; the destroy this call starts
  // reaches on_destroyed, which clears the pointers.
  if (page.window_ != nullptr) gtk_widget_destroy(page.window_);
}

void PageWindow::create() {
  Shell& shell = shell_;
  WebKitWebView* editor = shell.editor.view();
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.editor.web_context(),
                                       "user-content-manager", content, "settings",
                                       webkit_web_view_get_settings(editor), "is-controlled-by-automation",
                                       shell.automation, nullptr));
  // The view keeps its own reference to the content manager, so dropping ours leaves the view as
  // its only owner.
  g_object_unref(content);
  guard_navigation(shell, view_);
  g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  window_ = GTK_WIDGET(window);
  // The editor's watchdog is not told: this view's page is not the editor's.
  answer_script_dialogs(view_, ScriptDialogSettings{
                                   .parent = window,
                                   .program_name = shell.context.product_name,
                                   .marker = {},
                                   .pupils_only = true,
                                   .on_showing = {},
                               });
  name_pupil_pages(view_, pupil_page_name(editor));
  gtk_window_set_title(window, shell.context.product_name.c_str());
  gtk_window_set_default_size(window, shell.context.window.width, shell.context.window.height);
  if (GdkPixbuf* icon = gtk_window_get_icon(GTK_WINDOW(shell.editor.window()))) gtk_window_set_icon(window, icon);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroyed), this);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_));
  gtk_widget_show_all(window_);
}

void PageWindow::show(const char* uri) {
  // The window is created only on first use or after it has been closed; later calls load the new
  // address into the same view and raise the window.
  if (window_ == nullptr) create();
  webkit_web_view_load_uri(view_, uri);
  gtk_window_present(GTK_WINDOW(window_));
}
