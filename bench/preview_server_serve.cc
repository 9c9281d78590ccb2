// Serves one folder with the preview server until it is sent SIGINT or SIGTERM, for the
// benchmark. Prints the port on its first line of output; no browser is opened.
#include <signal.h>
#include <stdio.h>

#include "preview/preview_server.h"

namespace {
struct NoBrowser : UrlOpener {
  Status open_url(const std::string&) override { return ok_status(); }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  // Blocked before the server thread starts, so that only sigwait below takes them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  ServerStore store;
  NoBrowser urls;
  auto started = start_project_server(argv[1], store, urls);
  if (!started) {
    fprintf(stderr, "%s\n", started.error().message.c_str());
    return 1;
  }
  printf("%u\n", started->port);
  fflush(stdout);
  int sig = 0;
  sigwait(&stop_signals, &sig);
  return stop_project_server(store) ? 0 : 1;
}
