// Watches the editor's page for a hang or the end of its web process, and offers the
// pupil to load the editor again.
//
// The preview frame runs in the editor's own web process, so a pupil's page that never
// yields holds the editor (and its unsaved text) with it. WebKit tells of that only
// through is-web-process-responsive, which it checks when input arrives; the watchdog
// also asks the page itself for a sign of life at a steady beat, so that a page that
// hangs while nobody types is caught too. A page whose own dialog shows is waiting on
// the pupil, not hung. UI thread only.
#pragma once

#include <glib.h>

struct Shell;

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

void watch_editor_page(Shell& shell, gint64 unresponsive_us = kUnresponsivePageUs,
                       guint heartbeat_ms = kPageHeartbeatMs);

// Whether the page can no longer answer anything: its web process ended, or it has been
// silent past the limit while no dialog of its own shows.
bool page_cannot_answer(const Shell& shell);

// Told by the page's dialogs (script_dialogs.h): one shows (true), or it was answered.
void note_page_dialog(Shell& shell, bool showing);

// Whether a dialog of the page's showed since the page last answered: it waits on the
// pupil and cannot answer anything else until then.
bool page_dialog_showing(const Shell& shell);

// Takes back the watchdog's question if it shows (another question of the program's
// takes its place).
void withdraw_page_prompt(Shell& shell);

// Loads the editor again in a new web process (the hung one is ended first).
void reload_editor(Shell& shell, ReloadCause cause);
