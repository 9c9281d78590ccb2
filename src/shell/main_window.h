// The main window (label "main"): title, default and minimum size, the built-in icon, and
// the web view inside it. Closing it asks the page first (its unsaved-changes question);
// once the page lets it go, the window closes and the event loop ends.
#pragma once

struct Shell;

void create_main_window(Shell& shell);
