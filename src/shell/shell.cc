#include "shell.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>
#include <vector>

#include "automation.h"
#include "callback_context.h"
#include "fs.h"
#include "native_question.h"
#include "shell_state.h"
#include "single_instance.h"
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

namespace {

// What the drafts store had to tell before the window was there to tell it over; UI
// thread only, like the store.
std::vector<DraftsNotice> g_untold;

// The pupil hears of the drafts over the window; a notice that only informs never waits
// on the pupil's answer.
void tell(Shell& shell, const DraftsNotice& notice) {
  ask_natively(GTK_WINDOW(shell.editor.window()),
               NativeQuestion{.title = "저장하지 않은 내용",
                              .text = notice.text,
                              .detail = notice.detail,
                              .choices = {{"확인", 1}},
                              .default_response = 1,
                              .dismiss_response = 1,
                              .kind = notice.warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO},
               [](int) {});
}

struct LaterNotice {
  Shell* shell;
  DraftsNotice notice;
};

gboolean tell_later(gpointer data) {
  const std::unique_ptr<LaterNotice> later = take_back<LaterNotice>(data);
  if (later->shell->editor.window() != nullptr) tell(*later->shell, later->notice);
  return G_SOURCE_REMOVE;
}

// What the store finds while the program runs comes from inside a page call: it is told
// once that call is answered.
void tell_of_drafts(Shell& shell, DraftsNotice notice) {
  if (shell.editor.window() == nullptr) {
    g_untold.push_back(std::move(notice));
    return;
  }
  g_idle_add(tell_later, hand_over(std::make_unique<LaterNotice>(LaterNotice{&shell, std::move(notice)})));
}

// Another start of the program in this user session asked for the window, and ends
// without one of its own: the window comes to the front.
void on_activate(GApplication*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  GtkWidget* main_window = shell.editor.window();
  if (main_window == nullptr) return;
  gtk_window_present(GTK_WINDOW(main_window));
  // A question or a folder dialog that shows over the window comes along and stays on
  // top of it, where the pupil must answer it first.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (gtk_window_get_transient_for(window) == GTK_WINDOW(main_window) && gtk_widget_get_visible(GTK_WIDGET(window)))
      gtk_window_present(window);
  }
  g_list_free(toplevels);
}

}  // namespace

std::optional<std::string> run_shell(ShellBuilder builder, AppContext context) {
  if (builder.store() == nullptr || builder.handler() == nullptr)
    return std::string("the application has no managed state or no command handler");
  if (!gtk_init_check(nullptr, nullptr)) return std::string("cannot open the display");
  g_set_prgname(std::string(context.package.name).c_str());
  g_set_application_name(context.product_name.c_str());

  // Lives until the process ends: nothing of ours runs at exit, so it is never freed.
  Shell* shell = new Shell(std::move(builder), std::move(context), automation_requested());

  // One program per user session, known by the application's unique name on the session
  // bus: a second start (a pupil who double-clicks the icon again) hands over to the
  // running one and ends, before it reads the drafts or shows anything. Without a session
  // bus each start is a program of its own; the drafts file is safe either way.
  GtkApplication* application = gtk_application_new(shell->context.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(application, "activate", G_CALLBACK(on_activate), shell);
  GError* error = nullptr;
  if (ask_running_copy(shell->context.identifier) == RunningCopy::kSilent) {
    // Handing over would wait for the bus's call limit with nothing on the screen.
    g_warning("the running copy of this program does not answer: this one runs on its own");
  } else if (!g_application_register(G_APPLICATION(application), nullptr, &error)) {
    // The session bus did not answer (a running copy that hangs, for one): opening a
    // window of its own serves the pupil better than ending unseen.
    g_warning("this program runs on its own: %s", error->message);
    g_clear_error(&error);
  } else if (g_application_get_is_remote(G_APPLICATION(application))) {
    g_application_activate(G_APPLICATION(application));
    if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application)))
      (void)g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    return std::nullopt;
  }

  shell->drafts.on_set_aside = [shell](const SetAside& set_aside) { tell_of_drafts(*shell, set_aside_notice(set_aside)); };
  shell->drafts.on_too_large = [shell](std::string_view path) {
    tell_of_drafts(*shell, too_large_notice(kDraftFileBytes, path));
  };
  shell->drafts.on_not_kept = [shell](const NotKept& not_kept) { tell_of_drafts(*shell, not_kept_notice(not_kept)); };
  shell->drafts.on_kept_again = [shell] { tell_of_drafts(*shell, kept_again_notice()); };
  // What saves killed midway left in the data folder; a live save's file is kept, as
  // the sweep removes only those it can lock.
  fs::remove_save_leftovers(fs::parent_of(data_file(shell->context.identifier, "drafts.json")));
  // Drafts that cannot be read or kept are no reason not to start: the pupil's files on
  // disk are all there, a drafts file that cannot be read is set aside and told of, and
  // one that cannot be written is told of.
  if (auto st = shell->drafts.open(data_file(shell->context.identifier, "drafts.json")); !st) {
    g_warning("%s", st.error().message.c_str());
  }
  shell->editor.open();
  for (const DraftsNotice& notice : std::exchange(g_untold, {})) tell(*shell, notice);
  gtk_main();
  return std::nullopt;
}
