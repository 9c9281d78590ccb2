// Watches the editor's page for a hang or the end of its web process, and offers the
// pupil to load the editor again.
//
// The preview frame runs in the editor's own web process, so a pupil's page that never
// yields holds the editor (and its unsaved text) with it. WebKit tells of that only
// through is-web-process-responsive, which it checks when input arrives; the watchdog
// also asks the page itself for a sign of life at a steady beat, so that a page that
// hangs while nobody types is caught too. A page whose own dialog shows is waiting on
// the pupil, not hung.
//
// The watch of the one editor view: made with the shell, started once the view exists
// (watch), alive until the process ends. It holds the state of the beat, what WebKit
// said last, whether the web process ended, and its question while it shows; only
// watchdog.cc changes it, and the others ask it through the functions below.
// Threading: the UI thread only. WebKit's signals, the beat's timer and the page's
// answers all arrive on it, one after another, so nothing here is locked.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

class EditorWindow;
class WindowClose;

// A page silent this long is taken as hung: longer than any wait of the editor's own
// (a project's files are read in pieces well under it), short enough that the pupil is
// told before giving up on the window.
inline constexpr gint64 kUnresponsivePageUs = 5 * G_USEC_PER_SEC;

// How often the page is asked for a sign of life; one question at a time, a round trip
// of about a millisecond.
inline constexpr guint kPageHeartbeatMs = 500;

// Why the editor is loaded again; the page reads it from its address (the `reopened`
// query value) to open the project that was open, after a hang with the preview off once.
enum class ReloadCause { kHang, kProcessEnded };

class Watchdog {
 public:
  // `start_url`: the front-end's start page, which a reload loads again.
  Watchdog(const EditorWindow& editor, WindowClose& close, const std::string& start_url)
      : editor_(editor), close_(close), start_url_(start_url) {}
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Starts watching the editor's view, once it exists; called once.
  void watch(gint64 unresponsive_us = kUnresponsivePageUs, guint heartbeat_ms = kPageHeartbeatMs);

  // Whether the page can no longer answer anything: its web process ended, or it has been
  // silent past the limit while no dialog of its own shows.
  [[nodiscard]] bool page_cannot_answer() const;

  // Told by the page's dialogs (script_dialogs.h): one shows (true), or it was answered.
  void note_page_dialog(bool showing);

  // Whether a dialog of the page's showed since the page last answered: it waits on the
  // pupil and cannot answer anything else until then.
  [[nodiscard]] bool page_dialog_showing() const { return page_dialog_showing_; }

  // Takes back the watchdog's question if it shows (another question of the program's
  // takes its place).
  void withdraw_prompt();

  // Loads the editor again in a new web process (the hung one is ended first).
  void reload_editor(ReloadCause cause);

 private:
  struct Ping;

  static void on_ping_answer(GObject* view, GAsyncResult* result, gpointer data);
  static gboolean on_beat(gpointer data);
  static void on_responsive_changed(GObject* view, GParamSpec*, gpointer data);
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);

  [[nodiscard]] gint64 silent_since() const;
  [[nodiscard]] bool hung(gint64 now) const;
  void send_ping();
  void show_prompt(ReloadCause cause);

  const EditorWindow& editor_;
  WindowClose& close_;  // its question stands over ours; a reload ends its wait on the page
  const std::string& start_url_;
  bool watching_ = false;  // watch has run: the view is there and its dialogs count
  gint64 unresponsive_us_ = kUnresponsivePageUs;
  bool ping_in_flight_ = false;
  gint64 ping_sent_at_ = 0;
  guint ping_round_ = 0;             // a reload starts a new round: older answers are void
  gint64 webkit_silent_since_ = 0;   // is-web-process-responsive went false then, else 0
  bool page_dialog_showing_ = false; // a dialog of the page's showed since its last answer
  // A document has come into the view's web process: before that there is no page to
  // hang, only a process that may take seconds to start on a busy machine.
  bool document_committed_ = false;
  bool web_process_ended_ = false;   // the editor's web process ended; no new one runs yet
  GtkWidget* prompt_ = nullptr;      // the watchdog's question while it shows
};
