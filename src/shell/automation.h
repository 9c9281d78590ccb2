// WebDriver support, compiled only into ovelin-school-launcher-automation and active only
// when it is started with --automation: WebKitWebDriver then drives the real window.
// The normal program contains none of this.
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

// Notes whether the process was started with --automation. The normal program ignores
// its arguments.
void note_process_arguments(int argc, char** argv);
// Whether this process was started for automation (always false in the normal program).
bool automation_requested();

void allow_automation(Shell& shell, WebKitWebContext* context);
