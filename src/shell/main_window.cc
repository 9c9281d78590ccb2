#include "main_window.h"

#include "automation.h"
#include "bridge.h"
#include "close_drafts.h"
#include "history_guard.h"
#include "navigation.h"
#include "script_dialogs.h"
#include "shell_state.h"
#include "web_context.h"

namespace {

GdkPixbuf* icon_pixbuf(const WindowIcon& icon) {
  // The pixels are static data: the pixbuf only borrows them.
  return gdk_pixbuf_new_from_data(icon.rgba, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                                  icon.width * 4, nullptr, nullptr);
}

}  // namespace

// The page let the window close (nothing unsaved, or the pupil chose to leave), or
// WebDriver's "close window", or window.close() of the page: the window goes, and with it
// the event loop.
void EditorWindow::on_view_close(WebKitWebView*, gpointer data) {
  gtk_widget_destroy(static_cast<EditorWindow*>(data)->window_);
}

// The view goes with the window, before the event loop ends.
void EditorWindow::on_view_destroyed(GtkWidget*, gpointer data) { static_cast<EditorWindow*>(data)->view_ = nullptr; }

void EditorWindow::open() {
  Shell& shell = shell_;
  const app_config::WindowConfig& config = shell.context.window;
  const WebContext made = create_web_context(shell);
  web_context_ = made.context;
  web_extension_ = made.extension_offered;

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  install_bridge(shell, content);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                       content, "is-controlled-by-automation", shell.automation, nullptr));
  g_object_unref(content);

  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // No document of the editor's is kept for a back move: one kept while its database was
  // being made (a fresh home's start page, left at once on a busy machine) holds that
  // upgrade, and every later page's open of the database waits for it for ever. Leaving
  // a page asks first about unsaved text, so nothing a kept page held is lost.
  webkit_settings_set_enable_page_cache(settings, FALSE);
#ifndef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  guard_history_moves(view_);
  guard_navigation(shell, view_);
  g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);
  g_signal_connect(view_, "destroy", G_CALLBACK(on_view_destroyed), this);

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  window_ = GTK_WIDGET(window);
  gtk_widget_set_name(window_, std::string(config.label).c_str());
  gtk_window_set_title(window, std::string(config.title).c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  GdkPixbuf* icon = icon_pixbuf(shell.context.icon);
  gtk_window_set_icon(window, icon);
  g_object_unref(icon);
  shell.close.guard(drafts_for_close(shell.drafts), automation_unanswered_close_us(kUnansweredCloseUs));
  shell.watchdog.watch(automation_unresponsive_page_us(kUnresponsivePageUs));
  answer_script_dialogs(view_, ScriptDialogSettings{
                                   .parent = window,
                                   .program_name = shell.context.product_name,
                                   .marker = script_dialog_marker(shell.context.call_token),
                                   .on_showing = [&shell](bool showing) { shell.watchdog.note_page_dialog(showing); },
                               });
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_));
  webkit_web_view_load_uri(view_, shell.context.start_url.c_str());
  gtk_widget_show_all(window_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}
