// One file chooser over the main window at a time: the folder picker (folder_dialog.h)
// and the save dialog of a download (download.h) take turns, and a second one asked for
// while one shows is refused or cancelled. Made with the shell, alive until the process
// ends; changed only through take and give_back, by the two files that show choosers.
// Threading: the UI thread only, where both dialogs are shown and answered; no lock.
#pragma once

class FileChooserTurn {
 public:
  // Takes the turn; false, and nothing taken, while a chooser shows.
  [[nodiscard]] bool take() {
    if (taken_) return false;
    taken_ = true;
    return true;
  }
  // The chooser that took the turn was answered.
  void give_back() { taken_ = false; }

 private:
  bool taken_ = false;
};
