// The pupil's unsaved text of desktop project files, kept by the program as well as by
// the page, so that a reload, a crash of the page's process or of the program, or a
// close the page cannot answer loses nothing. The page mirrors each unsaved change
// here and drops a file's draft once the file is saved.
// Threading: the store belongs to the UI thread, which delivers the page's calls and
// asks the closing questions; it has no lock and is never handed to another thread.
// The drafts file is rewritten whole on each change (temporary file, fsync, rename), so
// a crash at any moment leaves either the old set of drafts or the new one on disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "result.h"

struct Draft {
  std::string root;  // the project folder as the page names it
  std::string path;  // the file's project-relative path
  std::string text;
  // A fingerprint of the file's saved text that the draft was typed over, as the page
  // gives it, so that a file changed on disk meanwhile can be told; empty when unknown.
  std::string base;
};

class DraftStore {
 public:
  // A store in memory only, until open gives it a file.
  DraftStore() = default;
  DraftStore(const DraftStore&) = delete;
  DraftStore& operator=(const DraftStore&) = delete;

  // Takes the drafts kept in the file at file_path (its folder is made when missing)
  // and keeps every later change there. A missing file is an empty store. A file that
  // cannot be read as drafts leaves the store empty and is said in the error; the next
  // change replaces it.
  Status open(std::string file_path);

  const std::vector<Draft>& all() const { return drafts_; }
  std::vector<Draft> for_root(std::string_view root) const;

  // Sets the draft of one file, replacing an earlier one. The store keeps the change
  // even when the drafts file cannot be written; the error says why it could not.
  Status put(std::string_view root, std::string_view path, std::string_view text,
             std::string_view base = {});
  // Forgets the draft of one file; a file without a draft is no error.
  Status drop(std::string_view root, std::string_view path);

 private:
  Status persist() const;

  std::string file_path_;  // empty: memory only
  std::vector<Draft> drafts_;
};

// What writing a project's drafts to their files came to.
struct DraftsWritten {
  std::vector<std::string> written;   // project-relative paths, now saved and dropped
  std::vector<std::string> failures;  // one pupil-readable line per file that was not
};

// Writes each draft of root to its file through the same confined save as the page's
// write command, and drops the drafts that were written. The ones that fail stay. A
// file that begins with a UTF-8 byte-order mark keeps it, as a save from the page does.
DraftsWritten write_drafts(DraftStore& store, std::string_view root);
