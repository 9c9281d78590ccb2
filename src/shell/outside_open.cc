#include "outside_open.h"

#include <string>
#include <string_view>

#include "main_window.h"
#include "origin.h"

namespace {

constexpr const char* kOtherScheme = "http 또는 https 주소만 브라우저로 열 수 있습니다: ";
// The limits in the pupil's words (outside_open_gate.h).
std::string not_now_text(const char* uri) {
  return "바깥 주소는 한 번 누를 때 하나만, 1분에 " + std::to_string(kOutsideOpenLimit) +
         "개까지 브라우저로 엽니다: " + uri;
}

// In the editor, the preview's console bridge carries the pupil's page's warnings to the
// panel; the note takes the same way, as a message from the preview frame's window,
// which is the only sender the panel hears. Without a frame it goes to the developer
// console.
constexpr const char* kNoteInEditor = R"JS(
const frame = document.getElementById('preview-frame')?.contentWindow;
if (!frame) { console.warn(text); return; }
window.dispatchEvent(new MessageEvent('message', { data: { type: 'IFRAME_CONSOLE_WARN', data: text }, source: frame }));
)JS";
constexpr const char* kNoteInPage = "console.warn(text);";
// The page window's note runs apart from the pupil's scripts, which may have replaced
// console.warn.
constexpr const char* kNoteWorld = "ovelin-notes";

}  // namespace

void OutsideOpens::say(WebKitWebView* view, const std::string& text) {
  if (!notes_.allow(std::chrono::steady_clock::now())) return;
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "text", "s", text.c_str());
  const bool editor = view == editor_.view();
  webkit_web_view_call_async_javascript_function(view, editor ? kNoteInEditor : kNoteInPage, -1,
                                                 g_variant_dict_end(&args), editor ? nullptr : kNoteWorld,
                                                 nullptr, nullptr, nullptr, nullptr);
}

gboolean OutsideOpens::on_press(GtkWidget* widget, GdkEvent*, gpointer data) {
  static_cast<OutsideOpens*>(data)->gate_.note_gesture(widget);
  return FALSE;
}

gboolean OutsideOpens::on_touch(GtkWidget* widget, GdkEvent* event, gpointer data) {
  if (event->type == GDK_TOUCH_BEGIN) static_cast<OutsideOpens*>(data)->gate_.note_gesture(widget);
  return FALSE;
}

void OutsideOpens::watch_gestures(WebKitWebView* view) {
  // Connected before the view's own handlers run, so the press is noted before the page
  // hears of it.
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_press), this);
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_press), this);
  g_signal_connect(view, "touch-event", G_CALLBACK(on_touch), this);
}

void OutsideOpens::open(WebKitWebView* view, const char* uri, bool user_gesture) {
  if (!is_web_address(uri)) {
    refuse_other_scheme(view, uri);
    return;
  }
  if (!gate_.take(view, user_gesture, std::chrono::steady_clock::now())) {
    say(view, not_now_text(uri));
    return;
  }
  // A failed launch has nobody to tell: the page did not ask for it as a command.
  (void)browser_.open_url(uri);
}

void OutsideOpens::refuse_other_scheme(WebKitWebView* view, const char* uri) {
  // An empty new window (window.open() with no address) asks for no address at all.
  if (uri == nullptr || *uri == '\0' || std::string_view(uri).starts_with("about:")) return;
  say(view, kOtherScheme + std::string(uri));
}
