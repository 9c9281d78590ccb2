// The program's own questions to the pupil: a modal GTK message dialog over the main
// window, in Korean, that answers once through a callback and never blocks the event
// loop (no gtk_dialog_run), so the web view, WebDriver and the watchdog keep running
// while it shows. UI thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

struct NativeChoice {
  std::string label;
  int response;  // a positive number of the caller's
};

struct NativeQuestion {
  std::string title;  // the dialog window's title
  std::string text;   // the question, in bold
  std::string detail; // what it means for the pupil's work; may be empty
  std::vector<NativeChoice> choices;  // left to right
  int default_response;               // what Return gives
  int dismiss_response;               // what Escape or the dialog's close gives
};

// Shows the question and gives the dialog, which destroys itself once answered. A dialog
// destroyed by its caller (gtk_widget_destroy) answers `dismiss_response`.
GtkWidget* ask_natively(GtkWindow* parent, const NativeQuestion& question, std::function<void(int)> on_answer);
