// The native picker behind "dialog.open": GtkFileChooserNative, modal to the main window,
// in folder mode for { directory: true }. The page's promise resolves with the chosen path
// (an array of paths with { multiple: true }), or null when the pupil cancels. One picker
// at a time: a second call while one is showing is refused.
#pragma once

#include <memory>
#include <string>

#include "page_reply.h"

struct Shell;

struct PickerOptions {
  bool directory = false;
  bool multiple = false;
  std::string title;
  std::string default_path;
};

void open_picker(Shell& shell, const PickerOptions& options, std::unique_ptr<PageReply> reply);
