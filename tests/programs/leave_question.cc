// leave_question <answer>...: the program's leave-the-page question over a real web view,
// for the window tests. WebKit's automation mode accepts a page's leave question without
// showing it, so the program under WebDriver never asks; this shows the same question
// the way the program does (script_dialogs.h), from a page whose beforeunload objects.
//
// A window titled "leave-question" holds one big button; each press of it (by the test,
// through the X server: WebKit asks only after a real press in the page) moves the page
// to about:blank. It prints "loaded" once the page is there. Each question that shows is printed on one line,
//   question<TAB>title<TAB>text<TAB>detail<TAB>button labels joined by |
// and answered with the next given answer ("stay" or "leave", pressing "머무르기" or
// "나가기"). Once the page has left it prints "left" and ends with 0.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_probe.h"
#include "script_dialogs.h"

namespace {

constexpr const char kPage[] = R"(<!doctype html><meta charset="utf-8">
<body style="margin:0"><button id="go" style="width:100vw;height:100vh">go</button>
<script>
addEventListener('beforeunload', (event) => { event.preventDefault(); event.returnValue = '저장하지 않은 코드가 있어요.'; });
document.getElementById('go').onclick = () => { location.href = 'about:blank'; };
</script>)";

struct Probe {
  std::vector<std::string> answers;
  size_t next = 0;
  GtkWindow* window = nullptr;
};

void collect_buttons(GtkWidget* widget, gpointer data) {
  auto* buttons = static_cast<std::vector<GtkWidget*>*>(data);
  if (GTK_IS_BUTTON(widget)) buttons->push_back(widget);
  else if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), collect_buttons, data);
}

void answer(Probe& probe, GtkWidget* dialog) {
  std::vector<GtkWidget*> buttons;
  collect_buttons(dialog, &buttons);
  std::string labels;
  for (GtkWidget* button : buttons) {
    const char* label = gtk_button_get_label(GTK_BUTTON(button));
    if (label == nullptr) continue;
    if (!labels.empty()) labels += "|";
    labels += label;
  }
  std::printf("question\t%s\t%s\t%s\t%s\n", gtk_window_get_title(GTK_WINDOW(dialog)),
              text_property(G_OBJECT(dialog), "text").c_str(), text_property(G_OBJECT(dialog), "secondary-text").c_str(),
              labels.c_str());
  std::fflush(stdout);
  const std::string wanted = probe.next < probe.answers.size() ? probe.answers[probe.next++] : "stay";
  const char* label = wanted == "leave" ? "나가기" : "머무르기";
  for (GtkWidget* button : buttons) {
    const char* text = gtk_button_get_label(GTK_BUTTON(button));
    if (text != nullptr && std::strcmp(text, label) == 0) {
      gtk_button_clicked(GTK_BUTTON(button));
      return;
    }
  }
  std::fprintf(stderr, "leave_question: no button %s\n", label);
  gtk_main_quit();
}

// The question is a dialog over the probe's window; looked for rather than hooked, so
// the probe sees what the pupil would, a window of its own.
gboolean look_for_question(gpointer data) {
  if (GtkWidget* dialog = take_unanswered_dialog()) answer(*static_cast<Probe*>(data), dialog);
  return G_SOURCE_CONTINUE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  const char* uri = webkit_web_view_get_uri(view);
  const bool left = uri != nullptr && std::strcmp(uri, "about:blank") == 0;
  if (event == WEBKIT_LOAD_FINISHED && !left) {
    std::printf("loaded\n");
    std::fflush(stdout);
  }
  if (event == WEBKIT_LOAD_COMMITTED && left) {
    std::printf("left\n");
    std::fflush(stdout);
    gtk_main_quit();
  }
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Probe probe;
  for (int i = 1; i < argc; ++i) probe.answers.emplace_back(argv[i]);

  probe.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(probe.window, "leave-question");
  gtk_window_set_default_size(probe.window, 400, 300);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  answer_script_dialogs(view, ScriptDialogSettings{.parent = probe.window,
                                                   .program_name = "leave-question",
                                                   .marker = {},
                                                   .on_showing = {}});
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  gtk_container_add(GTK_CONTAINER(probe.window), GTK_WIDGET(view));
  g_signal_connect(probe.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(view, kPage, "http://localhost/");
  gtk_widget_show_all(GTK_WIDGET(probe.window));
  g_timeout_add(50, look_for_question, &probe);
  gtk_main();
  return 0;
}
