#include "lock_wait.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

struct LockWait::Turn {
  std::mutex mutex;
  std::condition_variable done_changed;
  fs::Fd file;          // the lock file; the waiting thread only locks it
  bool wanted = true;   // someone waits for the lock; else it is let go as it comes
  bool done = false;    // the waiting thread has ended
  int rc = 0;           // its outcome: 0 when it has the lock
};

namespace {

void wait_in_the_kernel(const std::shared_ptr<LockWait::Turn>& turn, int fd) {
  int rc = 0;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      rc = errno;
      break;
    }
  }
  const std::lock_guard<std::mutex> guard(turn->mutex);
  turn->done = true;
  turn->rc = rc;
  if (!turn->wanted) turn->file = fs::Fd();  // nobody waits for it any more: let go at once
  turn->done_changed.notify_all();
}

// Whether the open file is still the one named `name` in the folder.
bool still_at(const fs::Fd& folder, std::string_view name, const fs::Fd& file) {
  struct stat named {};
  struct stat open {};
  return ::fstatat(folder.get(), std::string(name).c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(file.get(), &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

int LockWait::lock(const fs::Fd& folder, std::string_view name, std::chrono::milliseconds wait, fs::Fd* held) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::shared_ptr<Turn> turn = std::move(waiting_);
  if (turn) {
    const std::lock_guard<std::mutex> guard(turn->mutex);
    // It came and went with nobody waiting, or it waits at a file that is no longer the
    // one of that name (a data folder made again): start anew, and that one lets go of
    // what it gets.
    if (turn->done || !still_at(folder, name, turn->file)) turn.reset();
    else turn->wanted = true;
  }
  if (!turn) {
    fs::Fd file;
    if (int rc = fs::open_lock_file_at(folder, name, &file); rc != 0) return rc;
    int rc = 0;
    do {
      rc = ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    } while (rc == EINTR);
    if (rc == 0) {
      *held = std::move(file);
      return 0;
    }
    if (rc != EWOULDBLOCK) return rc;
    turn = std::make_shared<Turn>();
    turn->file = std::move(file);
    try {
      std::thread(wait_in_the_kernel, turn, turn->file.get()).detach();
    } catch (const std::system_error& e) {
      return e.code().value();
    }
  }
  std::unique_lock<std::mutex> guard(turn->mutex);
  if (!turn->done_changed.wait_until(guard, deadline, [&] { return turn->done; })) {
    turn->wanted = false;
    waiting_ = std::move(turn);
    return ETIMEDOUT;
  }
  if (turn->rc != 0) return turn->rc;
  *held = std::move(turn->file);
  return 0;
}
