/*
 * Assembles and starts the application. run registers the dialog plug-in, a ServerStore and the
 * command handler on the builder, builds the application context on a dedicated thread, then hands
 * both to run_shell. Any failure goes through fatal_stop, which prints its message and exits at
 * once with code 101.
 */
#include "launcher.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app_context.h"
#include "command_handler.h"
#include "preview/preview_server_store.h"
#include "shell.h"

namespace {

constexpr size_t kContextStackSize = 8 * 1024 * 1024;  // reserved, not committed
constexpr const char* kContextThreadName = "gen-app-context";  // Linux allows 15 bytes

[[noreturn]] void fatal_stop(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  // Nothing of ours runs on the way out: no destructors, no exit handlers.
  std::_Exit(101);
}

std::vector<AssetTable> embedded_tables() {
  std::vector<AssetTable> tables{web_assets()};
#ifdef OVELIN_AUTOMATION
  tables.push_back(e2e_fixture_assets());
#endif
  return tables;
}

struct ContextJob {
  std::vector<AssetTable> assets;
  std::optional<AppContext> context;
};

// An exception cannot cross the thread's start routine, so it is caught here and ends the process;
// on success the context is left in the job for the joining thread.
void* create_app_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context = app_context(std::move(job->assets));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    fatal_stop("the generated application context failed during its creation");
  }
  return nullptr;
}

AppContext build_context_on_own_thread(std::vector<AssetTable> assets) {
  ContextJob job{std::move(assets), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackSize);
  pthread_t thread;
  const int err = pthread_create(&thread, &attr, create_app_context, &job);
  pthread_attr_destroy(&attr);
  if (err != 0)
    fatal_stop(std::string("could not create a thread with an 8 MiB stack for the application context: ") +
               std::strerror(err));
  pthread_setname_np(thread, kContextThreadName);
  // The job lives on this stack, so joining before reading it keeps it alive for the thread. The
  // context is always set after the join, since a failed creation stops the process.
  pthread_join(thread, nullptr);  // no time limit
  return std::move(*job.context);
}

}  // namespace

void run() {
  ShellBuilder builder;
  builder.plugin_dialog();
  // Owned by the shell from here on and never released while the process runs.
  if (!builder.manage(new ServerStore()))
    fatal_stop("a managed ServerStore is registered already");
  builder.command_handler(invoke_handler);
  AppContext context = build_context_on_own_thread(embedded_tables());
  // run_shell returns an error text when it fails, and nothing when it ran.
  if (std::optional<std::string> error = run_shell(std::move(builder), std::move(context)))
    fatal_stop("the application could not be run: " + *error);
}

void launcher_main() { run(); }
