// Closing the main window from the window manager (its close button, WM_DELETE_WINDOW):
// the page is asked first, as a browser tab asks before it closes, so that unsaved edits
// meet the page's leave-page question; with nothing unsaved the window closes at once.
//
// When the page cannot answer (hung, its process ended, or its own question shows when
// the close is pressed again), the program asks itself, from the unsaved text it holds:
// save those files, close without saving, or cancel. A close never goes without asking
// while a question shows; with nothing held and no question showing, a page that cannot
// answer has nothing to lose and the window closes as asked.
//
// The close of the one main window: made with the shell, guarding the window once it
// exists (guard), alive until the process ends. It holds when a close began to wait on
// the page and the program's own close question while it shows; only window_close.cc
// changes it. It asks the watchdog (watchdog.h) whether the page can answer, and its
// question takes the place of the watchdog's.
// Threading: the UI thread only, where the window's events and the page's answers
// arrive; nothing here is locked.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

class EditorWindow;
class Watchdog;

// A close pressed again this long after the first one, while the page has neither
// answered nor shown a question, no longer waits on the page: it is caught in an endless
// loop (a pupil's script) and would keep the window open for good.
inline constexpr gint64 kUnansweredCloseUs = 3 * G_USEC_PER_SEC;

// The unsaved text the program holds for the pupil, as a close sees it: the names of the
// files to show, and the writing of them to their files, giving the failures (one line
// each, the pupil's text). Unset, nothing is held.
struct CloseDrafts {
  std::function<std::vector<std::string>()> names;
  std::function<std::vector<std::string>()> save;
};

class WindowClose {
 public:
  WindowClose(const EditorWindow& editor, Watchdog& watchdog) : editor_(editor), watchdog_(watchdog) {}
  WindowClose(const WindowClose&) = delete;
  WindowClose& operator=(const WindowClose&) = delete;

  // Connects the window's delete-event; called once. The view's "close" (the page's
  // window.close(), WebDriver's "close window") still closes the window without asking.
  void guard(CloseDrafts drafts, gint64 unanswered_close_us = kUnansweredCloseUs);

  // Whether the program's own close question shows (the watchdog then asks nothing).
  [[nodiscard]] bool question_showing() const { return question_ != nullptr; }

  // The editor is loaded again: a close that waited on the old page is over with it.
  void forget_page_wait() { asked_at_ = 0; }

 private:
  static gboolean on_window_delete(GtkWidget*, GdkEvent*, gpointer data);
  static void on_page_answer(GObject* view, GAsyncResult* result, gpointer data);

  void ask_from_drafts(bool question_showing);
  void tell_save_failed(const std::vector<std::string>& failures);

  const EditorWindow& editor_;
  Watchdog& watchdog_;  // tells whether the page can answer; its question gives way to ours
  gint64 unanswered_close_us_ = kUnansweredCloseUs;
  CloseDrafts drafts_;             // what a close that the page cannot answer may save
  gint64 asked_at_ = 0;            // when a close began to wait on the page (monotonic µs), else 0
  GtkWidget* question_ = nullptr;  // the program's own close question while it shows
};
