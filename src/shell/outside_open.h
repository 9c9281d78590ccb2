// Handing a pupil's outside address to the default browser. Only http and https
// addresses go there, and only as the pupil's own doing: one address per press of a
// mouse button, a key or a touch in the view the page is shown in, and a few a minute at
// most (outside_open_gate.h). Whatever is refused is said in the console the pupil
// reads: the editor's console panel, as a warning of the preview's page, or the page
// window's own console. The notes have a limit of their own, so a page that asks in a
// loop cannot flood the panel from here.
//
// The pupil's presses and opens, and the refusals said: made with the shell, alive until
// the process ends. Only outside_open.cc changes it. Threading: the UI thread only,
// where the views' events and decisions arrive; nothing is locked.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "outside_open_gate.h"
#include "platform.h"

class EditorWindow;

// How many refusals are said within kRefusalNoteWindow; the rest are refused silently.
inline constexpr std::size_t kRefusalNoteLimit = 10;
inline constexpr std::chrono::milliseconds kRefusalNoteWindow{60'000};

class OutsideOpens {
 public:
  // `editor`: its page's notes go to the console panel; `browser`: the default browser.
  OutsideOpens(const EditorWindow& editor, UrlOpener& browser) : editor_(editor), browser_(browser) {}
  OutsideOpens(const OutsideOpens&) = delete;
  OutsideOpens& operator=(const OutsideOpens&) = delete;

  // Notes the pupil's presses in `view`, before the page sees them.
  void watch_gestures(WebKitWebView* view);

  // Opens `uri`, which a page shown in `view` asked for, when the rules above allow it.
  // `user_gesture`: what WebKit says of the request (true where it cannot say).
  void open(WebKitWebView* view, const char* uri, bool user_gesture);

  // Says in the console that `uri` was not opened because it is not an http(s) address.
  void refuse_other_scheme(WebKitWebView* view, const char* uri);

 private:
  static gboolean on_press(GtkWidget* widget, GdkEvent*, gpointer data);
  static gboolean on_touch(GtkWidget* widget, GdkEvent* event, gpointer data);

  void say(WebKitWebView* view, const std::string& text);

  const EditorWindow& editor_;
  UrlOpener& browser_;
  OutsideOpenGate gate_;  // the pupil's presses and the opens they allowed
  RateWindow notes_{kRefusalNoteLimit, kRefusalNoteWindow};
};
