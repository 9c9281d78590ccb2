#include "file_size_signal.h"

#include <signal.h>

void ignore_file_size_signal() {
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  (void)sigaction(SIGXFSZ, &action, nullptr);  // cannot fail for a valid signal and handler
}
