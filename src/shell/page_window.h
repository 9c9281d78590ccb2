// The page window: where an application address that must not replace the editor is
// shown (a new-window request for a pupil's page, the large preview, a top-frame move of
// the editor window to a pupil's page). One window, made on first use and reused; closing
// it leaves the editor as it was.
//
// Its web view shares the web context with the editor's, so the virtual server answers it
// from the editor page and web data is the same, but it has a user content manager of its
// own that holds neither the page-side interface nor the message handler: nothing shown
// there can reach a command. It is not the window's opener either, so a page in it holds
// no reference to the editor. Its pages' dialogs are the program's, titled with the
// project's name (script_dialogs.h).
//
// The page window and its view while it is open: made with the shell, empty until the
// first show and again once the window is closed, alive until the process ends. Only
// page_window.cc changes it. Threading: the UI thread only, like every GTK and WebKit
// object; nothing is locked.
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

class PageWindow {
 public:
  explicit PageWindow(Shell& shell) : shell_(shell) {}
  PageWindow(const PageWindow&) = delete;
  PageWindow& operator=(const PageWindow&) = delete;

  // Shows `uri` in the page window, opening it first when it is not open.
  void show(const char* uri);

  // The window's view while it is open, else null.
  [[nodiscard]] WebKitWebView* view() const { return view_; }

 private:
  static void on_destroyed(GtkWidget*, gpointer data);
  static void on_view_close(WebKitWebView*, gpointer data);

  void create();

  Shell& shell_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};
