// The running shell: one value, created by run_shell and alive until the process ends.
// What the program is comes first, fixed once the value is made; then the core's
// services; then the parts, one for each concern, each a class whose header says what
// it holds and which file changes it: that file alone, the others call its functions.
// Threading: the UI thread only, which runs the event loop; no part is locked.
#pragma once

#include <webkit2/webkit2.h>

#include <utility>

#include "app_context.h"
#include "drafts.h"
#include "file_chooser_turn.h"
#include "main_window.h"
#include "memory_file.h"
#include "outside_open.h"
#include "page_window.h"
#include "preview/preview_url_opener.h"
#include "reply_store.h"
#include "shell.h"
#include "watchdog.h"
#include "window_close.h"
#include "xdg_paths.h"

struct Shell {
  Shell(ShellBuilder b, AppContext c, bool automation_run)
      : builder(std::move(b)), context(std::move(c)), automation(automation_run) {}
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  const ShellBuilder builder;
  const AppContext context;
  const bool automation;  // started with --automation in the automation build

  XdgPaths paths;
  DraftStore drafts;  // the pupil's unsaved text, loaded at start (drafts.h)
  XdgUrlOpener urls;
  AppHandle app{paths, urls, &drafts};
  ReplyStore<MemoryFile> replies;  // large replies awaiting the page's fetch (reply_address.h)

  EditorWindow editor{*this};     // the main window, its view and their web context (main_window.h)
  PageWindow page_window{*this};  // pupils' pages beside the editor (page_window.h)
  // The window manager's close and the watchdog ask each other: each holds the other
  // (window_close.h, watchdog.h).
  WindowClose close{editor, watchdog};
  Watchdog watchdog{editor, close, context.start_url};
  FileChooserTurn file_chooser;  // one folder picker or save dialog at a time (file_chooser_turn.h)
  OutsideOpens outside{editor, urls};  // addresses for the default browser (outside_open.h)
};
