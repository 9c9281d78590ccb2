#include "shell.h"

#include <gtk/gtk.h>

#include "automation.h"
#include "close_drafts.h"
#include "fs.h"
#include "main_window.h"
#include "shell_state.h"
#include "web_context.h"
#include "xdg_paths.h"

ShellBuilder& ShellBuilder::plugin_dialog() {
  dialog_ = true;
  return *this;
}

bool ShellBuilder::manage(ServerStore* store) {
  if (store_ != nullptr) return false;
  store_ = store;
  return true;
}

ShellBuilder& ShellBuilder::command_handler(CommandHandler on_call) {
  handler_ = on_call;
  return *this;
}

std::optional<std::string> run_shell(ShellBuilder builder, AppContext context) {
  if (builder.store() == nullptr || builder.handler() == nullptr)
    return std::string("the application has no managed state or no command handler");
  if (!gtk_init_check(nullptr, nullptr)) return std::string("cannot open the display");
  g_set_prgname(std::string(context.package.name).c_str());
  g_set_application_name(context.product_name.c_str());

  // Lives until the process ends: nothing of ours runs at exit, so it is never freed.
  Shell* shell = new Shell(std::move(builder), std::move(context));
  shell->automation = automation_requested();
  fs::remove_save_leftovers(fs::parent_of(data_file(shell->context.identifier, "drafts.json")));  // of killed saves
  // Drafts that cannot be read are no reason not to start: the pupil's files on disk
  // are all there, and the next change writes the drafts file afresh.
  if (auto st = shell->drafts.open(data_file(shell->context.identifier, "drafts.json")); !st) {
    g_warning("%s", st.error().message.c_str());
  }
  shell->close_drafts = drafts_for_close(shell->drafts);
  shell->web_context = create_web_context(*shell);
  create_main_window(*shell);
  gtk_main();
  return std::nullopt;
}
