// The main window (label "main"): title, default and minimum size, the built-in icon, and
// the web view inside it. Closing it ends the event loop.
#pragma once

struct Shell;

void create_main_window(Shell& shell);
