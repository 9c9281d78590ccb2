// Our desktop shell over GTK 3 and WebKitGTK: one window hosting a web view on the
// application origin, the embedded front-end, and the page-to-native calls.
//
// Threading: everything here runs on the main (UI) thread, which also runs the event
// loop; page calls are answered on it one after another. WebKit's own processes and
// threads run no code of ours.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app_context.h"
#include "command_handler.h"

using CommandHandler = CommandReply (*)(std::string_view command, const CommandPayload& payload,
                                        AppHandle& app, ServerStore& store);

// Collects what the application is made of before it exists: the dialog plug-in, the
// managed state and the command handler. run_shell consumes it.
class ShellBuilder {
 public:
  // The dialog service: gives the page the native folder picker.
  ShellBuilder& plugin_dialog();
  // Registers the one managed state value. False when one is registered already.
  // The shell owns it from here on and never releases it while the process runs.
  bool manage(ServerStore* store);
  // Installs the handler that receives every page call that is not a plug-in's.
  ShellBuilder& command_handler(CommandHandler on_call);

  bool has_dialog() const { return dialog_; }
  ServerStore* store() const { return store_; }
  CommandHandler handler() const { return handler_; }

 private:
  bool dialog_ = false;
  ServerStore* store_ = nullptr;
  CommandHandler handler_ = nullptr;
};

// Opens the configured main window on the front-end and runs the event loop on the
// calling thread until the window is closed. When the program runs already in this user
// session, brings its window to the front instead and returns at once, with no window
// of its own. Gives the error text when the application cannot be built or run.
std::optional<std::string> run_shell(ShellBuilder builder, AppContext context);
