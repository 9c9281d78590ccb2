// The program's own questions to the pupil: a modal GTK message dialog over the main
// window, in Korean, that answers once through a callback and never blocks the event
// loop (no gtk_dialog_run), so the web view, WebDriver and the watchdog keep running
// while it shows. UI thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct NativeChoice {
  std::string label;
  int response;  // a positive number of the caller's
};

struct NativeQuestion {
  std::string title;  // the dialog window's title
  std::string text;   // the question; in bold when a detail follows
  std::string detail; // what it means for the pupil's work; may be empty
  std::vector<NativeChoice> choices;  // left to right
  int default_response;               // what Return gives
  int dismiss_response;               // what Escape or the dialog's close gives
  GtkMessageType kind = GTK_MESSAGE_WARNING;
  // A text field under the text, starting with this text, selected (a page's prompt);
  // Return in it gives the default response.
  std::optional<std::string> field = std::nullopt;
  // A check box under the text with this label, unticked; empty: none.
  std::string check = {};
  // Modal to its own window group only: the window behind takes no mouse or key while it
  // shows only if its caller sees to that, but the window manager's close still reaches
  // it (a modal dialog of the window's own group would swallow the close).
  bool own_group = false;
  // The window's role (WM_WINDOW_ROLE), which tells the window tests what kind of dialog
  // it is; empty: none.
  std::string role = {};
};

struct NativeAnswer {
  int response;
  std::string text = {}; // the field's text when the dialog was answered, else empty
  bool checked = false;  // the check box was ticked
};

// Shows the question and gives the dialog, which destroys itself once answered. A dialog
// destroyed by its caller (gtk_widget_destroy) answers `dismiss_response`.
GtkWidget* ask_natively(GtkWindow* parent, const NativeQuestion& question,
                        std::function<void(const NativeAnswer&)> on_answer);
GtkWidget* ask_natively(GtkWindow* parent, const NativeQuestion& question, std::function<void(int)> on_answer);
