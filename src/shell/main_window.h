// The main window (label "main"): title, default and minimum size, the built-in icon, and
// the web view inside it. Closing it asks the page first (its unsaved-changes question);
// once the page lets it go, the window closes and the event loop ends.
//
// The editor's window, its view (the only one with the page interface and the bridge)
// and the web context every view runs in: made once by open, before the event loop
// runs, and alive until the process ends; the view alone goes before, with the window,
// and reads null from then on. Only main_window.cc changes it; the others read it.
// Threading: the UI thread only, like every GTK and WebKit object; nothing is locked.
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

class EditorWindow {
 public:
  explicit EditorWindow(Shell& shell) : shell_(shell) {}
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  // Makes the web context, the window and its view, and loads the front-end; once.
  void open();

  [[nodiscard]] GtkWidget* window() const { return window_; }
  // Null once the window is gone: a timer or a request that comes in between finds no
  // view rather than a freed one.
  [[nodiscard]] WebKitWebView* view() const { return view_; }
  [[nodiscard]] WebKitWebContext* web_context() const { return web_context_; }
  // Whether the web processes were offered our extension (page_bytes.h).
  [[nodiscard]] bool web_extension() const { return web_extension_; }

 private:
  static void on_view_close(WebKitWebView*, gpointer data);
  static void on_view_destroyed(GtkWidget*, gpointer data);

  Shell& shell_;
  WebKitWebContext* web_context_ = nullptr;
  bool web_extension_ = false;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};
