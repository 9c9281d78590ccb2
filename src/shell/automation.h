// WebDriver support, compiled only into ovelin-school-launcher-automation and active only
// when it is started with --automation: WebKitWebDriver then drives the real window.
// The normal program contains none of this.
#pragma once

#include <webkit2/webkit2.h>

struct Shell;

// Notes whether the process was started with --automation, and the limits a test sets
// to shorten what it would otherwise wait out:
//   --unanswered-close-ms=N  how long a window-manager close waits on an unanswering
//                            page before a second close leaves it behind (window_close.h)
//   --unresponsive-page-ms=N how long the page may go without answering before the
//                            program says so (watchdog.h)
//   --virtual-file-ms=N      how long the editor page's listener may take to reply to a
//                            question of the virtual server (virtual_server.h)
// The normal program ignores its arguments.
void note_process_arguments(int argc, char** argv);
// Whether this process was started for automation (always false in the normal program).
bool automation_requested();
// The close limit a test set, else `fallback` (always `fallback` in the normal program).
gint64 automation_unanswered_close_us(gint64 fallback);
// The unresponsive-page limit a test set, else `fallback` (likewise).
gint64 automation_unresponsive_page_us(gint64 fallback);
// The virtual server's reply limit a test set, else `fallback` (likewise).
gint64 automation_virtual_file_us(gint64 fallback);

void allow_automation(Shell& shell, WebKitWebContext* context);
