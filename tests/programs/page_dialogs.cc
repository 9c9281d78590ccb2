// page_dialogs <answer>...: the program's answers to a page's alert, confirm and prompt
// over a real web view, for the window tests, which cannot read a GTK dialog's buttons
// from outside. The view's dialogs are answered the way the program does
// (script_dialogs.h), with the marker "\u2063probe\u2063" for the page's own and the
// project name "퀴즈 놀이" for the pupil's page.
//
// The page holds a frame sandboxed as the preview is (scripts and dialogs), whose script
// asks first; then the page's own script asks. Each dialog that shows is printed on one line,
//   dialog<TAB>title<TAB>text<TAB>text under it or -<TAB>button labels joined by |<TAB>field text or -<TAB>check box label or -
// and answered with the next given answer: "ok" or "cancel" presses "확인" or "취소",
// "ok=<text>" types the text into the field first, and a leading "check+" ticks the
// check box. What the calls gave is printed as "frame<TAB><JSON>" and "page<TAB><JSON>";
// after the page's it ends with 0.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_probe.h"
#include "script_dialogs.h"

namespace {

constexpr const char kPage[] = R"(<!doctype html><meta charset="utf-8"><body>
<script>
const M = '\u2063probe\u2063';
const tell = (line) => window.webkit.messageHandlers.probe.postMessage(line);
addEventListener('load', () => {
  const answers = [confirm(M + '계속할까요?'), prompt(M + '파일 이름?', 'memo.txt'), alert(M + '저장했습니다.')];
  tell('page\t' + JSON.stringify(answers));
});
</script>
<iframe sandbox="allow-scripts allow-modals" srcdoc="<script>
const answers = [confirm('\u2063guess\u2063퀴즈를 시작할까요?'), prompt('이름은?', '철수'), alert('고마워요')];
for (let i = 0; i < 3; i++) answers.push(confirm('한 번 더? ' + i));
answers.push(prompt('마지막 질문'));
window.webkit.messageHandlers.probe.postMessage('frame\t' + JSON.stringify(answers));
</script>"></iframe>)";

struct Probe {
  std::vector<std::string> answers;
  size_t next = 0;
};

void collect(GtkWidget* widget, gpointer data) {
  auto* widgets = static_cast<std::vector<GtkWidget*>*>(data);
  widgets->push_back(widget);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), collect, data);
}

void answer(Probe& probe, GtkWidget* dialog) {
  std::vector<GtkWidget*> widgets;
  collect(dialog, &widgets);
  std::vector<GtkWidget*> buttons;
  GtkWidget* field = nullptr;
  GtkWidget* check = nullptr;
  for (GtkWidget* widget : widgets) {
    if (GTK_IS_CHECK_BUTTON(widget)) check = widget;
    else if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) != nullptr) buttons.push_back(widget);
    else if (GTK_IS_ENTRY(widget)) field = widget;
  }
  std::string labels;
  for (GtkWidget* button : buttons) labels += (labels.empty() ? "" : "|") + std::string(gtk_button_get_label(GTK_BUTTON(button)));
  const std::string detail = text_property(G_OBJECT(dialog), "secondary-text");
  std::printf("dialog\t%s\t%s\t%s\t%s\t%s\t%s\n", gtk_window_get_title(GTK_WINDOW(dialog)),
              text_property(G_OBJECT(dialog), "text").c_str(), detail.empty() ? "-" : detail.c_str(), labels.c_str(),
              field != nullptr ? gtk_entry_get_text(GTK_ENTRY(field)) : "-",
              check != nullptr ? gtk_button_get_label(GTK_BUTTON(check)) : "-");
  std::fflush(stdout);

  std::string wanted = probe.next < probe.answers.size() ? probe.answers[probe.next++] : "cancel";
  if (wanted.starts_with("check+")) {
    if (check != nullptr) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), TRUE);
    wanted = wanted.substr(6);
  }
  if (wanted.starts_with("ok=")) {
    if (field != nullptr) gtk_entry_set_text(GTK_ENTRY(field), wanted.substr(3).c_str());
    wanted = "ok";
  }
  const char* label = wanted == "ok" ? "확인" : "취소";
  for (GtkWidget* button : buttons) {
    if (std::strcmp(gtk_button_get_label(GTK_BUTTON(button)), label) == 0) {
      gtk_button_clicked(GTK_BUTTON(button));
      return;
    }
  }
  std::fprintf(stderr, "page_dialogs: no button %s\n", label);
  gtk_main_quit();
}

gboolean look_for_dialog(gpointer data) {
  if (GtkWidget* dialog = take_unanswered_dialog()) answer(*static_cast<Probe*>(data), dialog);
  return G_SOURCE_CONTINUE;
}

void on_told(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  gchar* line = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("%s\n", line);
  std::fflush(stdout);
  if (std::strncmp(line, "page\t", 5) == 0) gtk_main_quit();
  g_free(line);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Probe probe;
  for (int i = 1; i < argc; ++i) probe.answers.emplace_back(argv[i]);

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, "page-dialogs");
  gtk_window_set_default_size(window, 400, 300);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::probe", G_CALLBACK(on_told), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "probe");
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  answer_script_dialogs(view, ScriptDialogSettings{.parent = window,
                                                   .program_name = "probe-program",
                                                   .marker = "\u2063probe\u2063",
                                                   .on_showing = {}});
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(view, kPage, "http://localhost/");
  // After the page's first commit, which starts every view's dialogs with no project.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_COMMITTED) name_pupil_pages(v, "퀴즈 놀이");
                   }),
                   nullptr);
  gtk_widget_show_all(GTK_WIDGET(window));
  g_timeout_add(50, look_for_dialog, &probe);
  gtk_main();
  return 0;
}
