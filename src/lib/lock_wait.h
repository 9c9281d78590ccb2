// Waiting for the lock of a file that several programs take in turn (flock on a lock
// file, as every copy of the program takes the drafts file's), for a limited time.
//
// A wait that tries again after a pause keeps losing to writers that take the lock
// again within milliseconds of letting it go. So the waiter waits in the kernel, which
// wakes it the moment the lock is let go, on a thread of its own, since flock has no
// time limit: the caller waits for that thread until its deadline. A wait given up at the
// deadline goes on, and the next call waits on in its place rather than starting behind
// the others again; the lock it gets with nobody waiting for it is let go at once.
//
// Threading: a LockWait belongs to the thread that calls it. What it shares with its
// waiting thread is one Turn, under the Turn's mutex.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "fs.h"

class LockWait {
 public:
  LockWait() = default;
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;

  // Takes the exclusive lock of the file `name` in the folder (made empty when missing;
  // a link in its place is not followed), waiting at most `wait`. 0 with the lock held
  // while *held stays open; ETIMEDOUT when the wait ran out; or the errno of what failed.
  [[nodiscard]] int lock(const fs::Fd& folder, std::string_view name, std::chrono::milliseconds wait,
                         fs::Fd* held);

  // One wait in the kernel, shared by the caller and the thread that waits.
  struct Turn;

 private:
  std::shared_ptr<Turn> waiting_;  // a wait given up at its deadline, still in the kernel
};
