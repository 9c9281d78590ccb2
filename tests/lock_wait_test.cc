#include "lock_wait.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "drafts.h"
#include "fs_confined.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// How many takers the kernel holds queued at the flock lock of the file: they get the
// lock the moment it is let go, where a taker that tries again after a pause may find it
// taken again by then.
int queued_at(const std::string& lock_file) {
  struct stat st {};
  if (::stat(lock_file.c_str(), &st) != 0) return -1;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  int queued = 0;
  for (std::string line; std::getline(locks, line);)
    if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) ++queued;
  return queued;
}

// Waits, up to a deadline, until the kernel holds `count` takers queued at the lock.
bool until_queued(const std::string& lock_file, int count) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (queued_at(lock_file) != count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

struct Locked {
  TempDir t;
  fs::Fd folder;
  fs::Fd other;  // another program's hold of the lock
  std::string lock_file = t.at("data/drafts.json.lock");
  Locked() {
    t.mkdir("data");
    EXPECT_EQ(fs::open_root(t.at("data"), &folder), 0);
    EXPECT_EQ(fs::try_lock_file_at(folder, "drafts.json.lock", &other), 0);
  }
};

// A change that finds the lock taken waits in the lock's queue, and is made once the
// other program lets go.
TEST(LockWait, AChangeThatFindsTheLockTakenWaitsInItsQueue) {
  Locked l;
  DraftStore store(DraftLimits{.lock_wait = 60s});
  ASSERT_TRUE(store.open(l.t.at("data/drafts.json")));
  bool kept = false;
  std::thread change([&] { kept = static_cast<bool>(store.put("/p", "a.html", "a")); });
  const bool queued = until_queued(l.lock_file, 1);
  l.other = fs::Fd();
  change.join();
  EXPECT_TRUE(queued) << "no taker was queued at the lock";
  EXPECT_TRUE(kept);
}

// A wait that ran out stays in the queue, and the next call waits on in its place: one
// taker in the queue however often the wait runs out.
TEST(LockWait, AWaitThatRanOutKeepsItsPlaceForTheNextCall) {
  Locked l;
  LockWait wait;
  fs::Fd held;
  EXPECT_EQ(wait.lock(l.folder, "drafts.json.lock", 10ms, &held), ETIMEDOUT);
  EXPECT_EQ(wait.lock(l.folder, "drafts.json.lock", 10ms, &held), ETIMEDOUT);
  ASSERT_TRUE(until_queued(l.lock_file, 1));
  EXPECT_FALSE(held.is_open());
  std::thread let_go([&] {
    (void)until_queued(l.lock_file, 1);
    l.other = fs::Fd();
  });
  EXPECT_EQ(wait.lock(l.folder, "drafts.json.lock", 60s, &held), 0);
  let_go.join();
  ASSERT_TRUE(held.is_open());
  fs::Fd mine;
  EXPECT_EQ(fs::try_lock_file_at(l.folder, "drafts.json.lock", &mine), EWOULDBLOCK);
  held = fs::Fd();
  EXPECT_EQ(fs::try_lock_file_at(l.folder, "drafts.json.lock", &mine), 0);
}

// A lock that comes to a wait that ran out, with no call waiting for it any more, is let
// go at once: other programs are not kept from the drafts by it.
TEST(LockWait, ALockThatComesWhenNobodyWaitsIsLetGo) {
  Locked l;
  {
    LockWait wait;
    fs::Fd held;
    EXPECT_EQ(wait.lock(l.folder, "drafts.json.lock", 10ms, &held), ETIMEDOUT);
    ASSERT_TRUE(until_queued(l.lock_file, 1));
    l.other = fs::Fd();
  }
  // Out of the queue: the waiting thread has the lock now, and lets go of it.
  ASSERT_TRUE(until_queued(l.lock_file, 0));
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  fs::Fd mine;
  int rc = EWOULDBLOCK;
  while ((rc = fs::try_lock_file_at(l.folder, "drafts.json.lock", &mine)) == EWOULDBLOCK &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(rc, 0);
}

}  // namespace
