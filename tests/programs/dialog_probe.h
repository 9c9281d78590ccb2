// What the dialog probes share: finding the program's next question among the
// top-level windows, as the pupil sees it (a window of its own, looked for rather than
// hooked). UI thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>

// The first mapped message dialog not answered yet, now marked as answered; null when
// none shows. Marked on the dialog itself: a new dialog may take the place of an
// answered one in memory.
inline GtkWidget* take_unanswered_dialog() {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWidget* widget = GTK_WIDGET(item->data);
    if (!GTK_IS_MESSAGE_DIALOG(widget) || !gtk_widget_get_mapped(widget) || g_object_get_data(G_OBJECT(widget), "answered"))
      continue;
    g_object_set_data(G_OBJECT(widget), "answered", widget);
    found = widget;
    break;
  }
  g_list_free(windows);
  return found;
}

// A string property of a widget (a label's text, a dialog's title), empty when unset.
inline std::string text_property(GObject* object, const char* name) {
  gchar* value = nullptr;
  g_object_get(object, name, &value, nullptr);
  std::string text = value != nullptr ? value : "";
  g_free(value);
  return text;
}
