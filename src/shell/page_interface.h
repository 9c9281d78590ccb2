// The page-side interface: a user script injected into the application's top frame at
// document start. It defines window.__OVELIN_INTERNALS__ (the transport to the "ovelin"
// message handler) and window.__OVELIN__ = { core: { invoke }, dialog: { open, save,
// message, ask, confirm } }. The call token lives only in the script's closure.
//
// It also marks the page's own alert, confirm and prompt: their message begins with a
// marker holding the token (script_dialogs.h), so the shell tells them from a frame's.
#pragma once

#include <string>
#include <string_view>

// The name of the script message handler that carries every page call.
inline constexpr const char* kMessageHandlerName = "ovelin";

// Dialog service calls travel as commands with this prefix ("dialog.open", ...).
inline constexpr std::string_view kDialogCommandPrefix = "dialog.";

// What the script tells the shell, not a command of the page's: the name of the project
// the workspace shows (its header's title), for the title of its pupil's dialogs.
inline constexpr std::string_view kProjectNameNote = "note_project_name";
// Likewise: the preview shows the pupil's page anew, which ends the pupil's stop of its
// dialogs.
inline constexpr std::string_view kPreviewShownNote = "note_preview_shown";

std::string page_interface_script(std::string_view call_token);
