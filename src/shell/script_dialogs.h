// Every dialog a page of the editor's view shows (alert, confirm, prompt and the leave
// question) answered by the program itself, in Korean, as a modal dialog over the window,
// in place of WebKit's English ones titled with the page's address.
//
// WebKit does not say which frame asked. The top-frame user script (page_interface.h)
// starts the message of the editor page's own dialogs with a marker that holds the call
// token, which no frame can reach: a marked dialog is the editor's and is titled with the
// program's name; any other is the pupil's page's (the preview frame) and is titled with
// the project's name and marked as the page's in its title and its text, which no page
// or project name can leave out. After a few dialogs of the pupil's page, each offers to
// stop them; stopped dialogs are answered at once (confirm false, prompt null) until the
// preview shows the pupil's page anew, which the same script tells (note_preview_shown):
// no document the pupil's page loads into a frame of its own undoes the pupil's choice.
//
// Dialogs are answered later (the page's script waits on them meanwhile), never through a
// nested loop, so the view, WebDriver and the watchdog keep running while one shows.
// WebDriver still sees the dialog and its text (with the marker), but cannot answer it.
// UI thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

// How many dialogs a pupil's page shows, from when it is shown, before each next one
// offers to stop its dialogs.
inline constexpr int kPupilDialogsBeforeStopChoice = 2;

// The role of the dialogs' windows (WM_WINDOW_ROLE): the window tests find them by it,
// as the editor's own dialogs share the main window's title.
inline constexpr const char* kScriptDialogRole = "page-dialog";

struct ScriptDialogSettings {
  GtkWindow* parent;          // the window the dialogs stand over; it outlives the view
  std::string program_name;   // the title of the editor page's own dialogs
  std::string marker;         // what those dialogs' messages begin with (script_dialog_marker)
  // Every page of the view is a pupil's (the page window): none is marked, and its own
  // loads are the pupil's page shown anew.
  bool pupils_only = false;
  // Told when a dialog of the page's shows (true) and when it is answered (false).
  std::function<void(bool)> on_showing;
};

// The marker the top-frame script puts before the editor page's dialog messages.
std::string script_dialog_marker(std::string_view call_token);

// Answers the view's dialogs from now on.
void answer_script_dialogs(WebKitWebView* view, ScriptDialogSettings settings);

// The preview shows the pupil's page anew: its dialogs count from nothing again.
void show_pupil_page_anew(WebKitWebView* view);

// The name of the project whose page the view shows, for its dialogs' title; empty
// while none is open. pupil_page_name gives it back.
void name_pupil_pages(WebKitWebView* view, std::string project_name);
std::string pupil_page_name(WebKitWebView* view);
