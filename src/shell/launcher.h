// Start-up: assembles the application from the shell and runs it on the main thread.
#pragma once

// Calls run and does nothing else.
void launcher_main();

// The builder with the dialog plug-in, one managed ServerStore and invoke_handler; the
// application context built on a thread of its own with an 8 MiB stack; then the shell's
// event loop until the window closes, or, when the program runs already in this user
// session, the hand-over to it (exit code 0 both). Every failure is a fatal stop: a
// message on standard error and exit code 101.
void run();
