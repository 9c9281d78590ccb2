// The page-side interface: a user script injected into the application's top frame at
// document start. It defines window.__OVELIN_INTERNALS__ (the transport to the "ovelin"
// message handler) and window.__OVELIN__ = { core: { invoke }, dialog: { open, save,
// message, ask, confirm } }. The call token lives only in the script's closure.
#pragma once

#include <string>
#include <string_view>

// The name of the script message handler that carries every page call.
inline constexpr const char* kMessageHandlerName = "ovelin";

// Dialog service calls travel as commands with this prefix ("dialog.open", ...).
inline constexpr std::string_view kDialogCommandPrefix = "dialog.";

std::string page_interface_script(std::string_view call_token);
