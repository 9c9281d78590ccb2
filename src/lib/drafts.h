// The pupil's unsaved text of desktop project files, kept by the program as well as by
// the page, so that a reload, a crash of the page's process or of the program, or a
// close the page cannot answer loses nothing. The page mirrors each unsaved change
// here and drops a file's draft once the file is saved.
//
// Threading: a store belongs to the UI thread, which delivers the page's calls and asks
// the closing questions; it has no mutex and is never handed to another thread. (A wait
// for the lock runs on a thread of its own, which touches nothing of the store:
// lock_wait.h.)
//
// The drafts file is shared by every store that opens it, in this program or in another
// copy of it: a change is made by reading the file, putting the change into what it
// holds and writing it whole again (temporary file, fsync, rename), all under the lock
// of a file beside it, so no writer drops the drafts of another, and a crash at any
// moment leaves either the old set of drafts or the new one on disk. Reading takes no
// lock, since a rename puts each version in place whole.
//
// A drafts file that cannot be read as drafts, or that is larger than the store takes,
// is never overwritten: it is moved aside under a dated name in the same folder, and
// the store says so once, through on_set_aside.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fs.h"
#include "lock_wait.h"
#include "result.h"

struct Draft {
  std::string root;  // the project folder as the page names it
  std::string path;  // the file's project-relative path
  std::string text;
  // A fingerprint of the file's saved text that the draft was typed over, as the page
  // gives it, so that a file changed on disk meanwhile can be told; empty when unknown.
  std::string base;

  friend bool operator==(const Draft&, const Draft&) = default;
};

// The most bytes the drafts file may hold. A pupil's unsaved text is a few lesson files,
// far below this; a larger file is read, parsed and handed to the page before the window
// can be used, and rewritten whole with every change, so it is not read at all but moved
// aside, and a change that would grow the file past it is refused.
inline constexpr size_t kDraftFileBytes = 16 * 1024 * 1024;
// How long a change waits for another writer to let go of the lock before it is kept in
// memory only, with the failure said. A writer holds it for one read and one write, and
// a waiter gets it in turn (lock_wait.h).
inline constexpr std::chrono::milliseconds kDraftLockWait{2000};

struct DraftLimits {
  size_t file_bytes = kDraftFileBytes;
  std::chrono::milliseconds lock_wait = kDraftLockWait;
};

// A drafts file that the store would not read and moved out of its way.
struct SetAside {
  enum class Why { Unreadable, TooLarge };
  Why why = Why::Unreadable;
  std::string from;   // the drafts file's path
  std::string to;     // where it is now; empty when it could not be moved
  uint64_t bytes = 0;
  std::string error;  // why it could not be moved, when `to` is empty
};

// The name a drafts file called `name` is moved aside under at `when`, in local time:
// "drafts.json" gives "drafts-unread-2026-12-16-221627.json"; n above 1 tells apart
// files set aside within one second ("…-221627-2.json").
std::string set_aside_name(const std::string& name, std::time_t when, int n);

// What the pupil is told of a drafts file set aside: a sentence and what it means.
struct DraftsNotice {
  std::string text;
  std::string detail;
  bool warning = true;  // false: good news
};
DraftsNotice set_aside_notice(const SetAside& set_aside);

// What the pupil is told, once while the program runs, when the program cannot keep
// drafts for their size: `path`, the file whose draft alone is too large, if one is.
DraftsNotice too_large_notice(size_t limit, std::string_view path);

// Why the drafts file could not take the latest changes: the drafts are then kept in
// memory only, which a crash of the program takes with it.
struct NotKept {
  enum class Why {
    NoRoom,        // the disk is full, or the user's share of it
    ReadOnly,      // the data folder is on a disk that takes no writes
    NotAllowed,    // no permission to write in the data folder
    LockHeld,      // another program kept the lock past the wait
    LockInTheWay,  // something that is not a lock file stands in its place
    Other,
  };
  Why why = Why::Other;
  std::string folder;  // the data folder
  std::string error;   // the system's text, when it gave one
};

// What the pupil is told when the drafts stop being kept in their file, and when they
// are kept there again.
DraftsNotice not_kept_notice(const NotKept& not_kept);
DraftsNotice kept_again_notice();

class DraftStore {
 public:
  // A store in memory only, until open gives it a file.
  explicit DraftStore(DraftLimits limits = {}) : limits_(limits) {}
  DraftStore(const DraftStore&) = delete;
  DraftStore& operator=(const DraftStore&) = delete;

  // Called once for each drafts file the store moves aside, or finds it cannot move, at
  // open or at any later read of the file (another program may have written it).
  std::function<void(const SetAside&)> on_set_aside;
  // Called the first time the store refuses drafts for their size, with the file whose
  // draft alone is too large, or empty when the drafts are too many together.
  std::function<void(std::string_view path)> on_too_large;
  // Called when a change (or the open) finds that the drafts file cannot be written, and
  // then not again until one can: on_kept_again says so. Sizes and a damaged file that
  // cannot be moved aside have notices of their own and are not told here.
  std::function<void(const NotKept&)> on_not_kept;
  std::function<void()> on_kept_again;

  // Takes the drafts file at file_path (its folder is made when missing) and keeps every
  // later change there. A missing file is an empty store, and so is a file that cannot
  // be read as drafts, once it is moved aside. The error says why the file could not be
  // read, or could not be moved out of the way.
  Status open(std::string file_path);

  // The drafts as they stand in the file now, with the changes of this store that could
  // not be written yet on top.
  std::vector<Draft> all();
  std::vector<Draft> for_root(std::string_view root);

  // Sets the draft of one file, replacing an earlier one. The store keeps the change
  // even when the drafts file cannot be written, and writes it with the next change
  // that can be; the error says why it could not. A draft too large to keep is
  // refused, and an earlier draft of the file goes, as it is older than the page's text.
  Status put(std::string_view root, std::string_view path, std::string_view text,
             std::string_view base = {});
  // Forgets the draft of one file; a file without a draft is no error.
  Status drop(std::string_view root, std::string_view path);

 private:
  // A change of this store not yet in the file: a draft to put, or a file's draft to drop.
  struct Change {
    std::string root;
    std::string path;
    std::optional<Draft> draft;
  };

  void note(Change change);
  Status write_changes();
  // Tells the pupil when keeping the drafts in their file stops or works again, after
  // an open or a write that came to `result`.
  Status told(Status result);
  // The failure of a step of writing the file with the system's error rc, or, for rc 0,
  // the lock that stayed taken; `lock_step`: the lock file was being opened or locked.
  Status cannot_keep(int rc, bool lock_step = false);
  // Brings disk_ up to the file's current version; `locked`: the caller holds the lock,
  // so a file that cannot be read may be moved aside.
  Status read_file(const fs::Fd& folder, bool locked);
  Status set_aside(const fs::Fd& folder, SetAside found);
  void tell_too_large(std::string_view path);
  Status lock(const fs::Fd& folder, fs::Fd* held);
  std::vector<Draft> view() const;

  DraftLimits limits_;
  std::string file_path_;  // empty: memory only
  std::string folder_path_;
  std::string file_name_;
  std::vector<Draft> disk_;                       // what the file held when last read or written
  std::optional<fs::FileIdentity> disk_version_;  // which version of the file that was; none: no file
  std::vector<Change> pending_;                   // oldest first
  bool told_stuck_ = false;      // a file that could not be moved aside was said once
  bool told_too_large_ = false;  // drafts refused for their size were said once
  // Why the last write failed, when it failed for the file; none: it did not, or for a
  // reason told otherwise (a size, a damaged file that stays).
  std::optional<NotKept> trouble_;
  LockWait lock_wait_;  // the lock of the drafts file, waited for in turn with other writers
  bool keeping_ = true;  // false: told that the file takes no changes, not yet told again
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
