// Process entry of ovelin-school-launcher (and of its automation twin).
#include <cstdio>
#include <cstdlib>

#include "automation.h"
#include "file_size_signal.h"
#include "launcher.h"

int main(int argc, char** argv) {
  ignore_file_size_signal();
  note_process_arguments(argc, argv);
  launcher_main();
  // The window was closed. A preview server may still be serving on its detached thread,
  // so end the process here, without running static destructors under its feet.
  std::fflush(nullptr);
  std::_Exit(0);
}
