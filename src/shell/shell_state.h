// The running shell: one value, created by run_shell and alive until the process ends.
// Only the UI thread touches it.
#pragma once

#include <webkit2/webkit2.h>

#include "app_context.h"
#include "drafts.h"
#include "shell.h"
#include "preview/preview_url_opener.h"
#include "memory_file.h"
#include "outside_open.h"
#include "outside_open_gate.h"
#include "reply_store.h"
#include "xdg_paths.h"
#include "window_close.h"

struct PageWatch;

struct Shell {
  Shell(ShellBuilder b, AppContext c) : builder(std::move(b)), context(std::move(c)) {}
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  ShellBuilder builder;
  AppContext context;
  XdgPaths paths;
  DraftStore drafts;  // the pupil's unsaved text, loaded at start (drafts.h)
  XdgUrlOpener urls;
  AppHandle app{paths, urls, &drafts};
  ReplyStore<MemoryFile> replies;  // large replies awaiting the page's fetch (reply_address.h)
  bool web_extension = false;      // found beside the program and offered to the web processes (page_bytes.h)
  OutsideOpenGate outside_opens;   // pupils' presses and opens of the default browser (outside_open.h)
  RateWindow refusal_notes{kRefusalNoteLimit, kRefusalNoteWindow};

  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;       // the editor's view, the only one with the interface; null once the window is gone
  GtkWidget* page_window = nullptr;    // the page window while it is open (page_window.h)
  WebKitWebView* page_view = nullptr;
  WebKitWebContext* web_context = nullptr;
  bool automation = false;      // started with --automation in the automation build
  bool dialog_open = false;     // a folder picker is showing
  gint64 close_asked_at = 0;    // when a window-manager close began to wait on the page (monotonic µs), else 0
  gint64 unanswered_close_us = 0;       // set by guard_window_close (window_close.h)
  CloseDrafts close_drafts;             // what a close that the page cannot answer may save (window_close.h)
  GtkWidget* close_question = nullptr;  // the program's own close question while it shows
  PageWatch* page_watch = nullptr;  // the watchdog's state (watchdog.h)
  GtkWidget* page_prompt = nullptr;     // the watchdog's question while it shows
  bool web_process_ended = false;       // the editor's web process ended; no new one runs yet
};
