#include "preview/preview_url_opener.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <system_error>
#include <thread>

#include "os_error.h"

extern char** environ;

namespace {

// The finished opener must be reaped, or it stays a zombie for the life of the app.
// A detached thread that waits for exactly this one child does that without touching
// anything else in the process: a double fork would need fork() in a process with
// GTK's threads, where the child may only make async-signal-safe calls, and ignoring
// SIGCHLD would change child handling for the whole process, GLib's own included.
void reap_later(pid_t pid) {
  try {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to wait with: the child stays a zombie until the app ends, which is
    // harmless next to failing a launch that has already happened.
  }
}

}  // namespace

Status XdgUrlOpener::open_url(const std::string& url) {
  // An argument cannot hold a NUL byte; cutting the URL there would open another one.
  if (url.find('\0') != std::string::npos) return CommandError{os_error_text(EINVAL)};
  posix_spawnattr_t attr;
  if (int rc = posix_spawnattr_init(&attr); rc != 0) return CommandError{os_error_text(rc)};
  // The opener starts with a clean signal state whatever the calling thread had
  // blocked or ignored.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program, nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return CommandError{os_error_text(rc)};
  reap_later(pid);
  return ok_status();
}
