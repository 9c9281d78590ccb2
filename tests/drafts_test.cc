#include "drafts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs_confined.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

std::vector<std::string> paths_of(const std::vector<Draft>& drafts) {
  std::vector<std::string> out;
  for (const Draft& d : drafts) out.push_back(d.root + "|" + d.path + "|" + d.text);
  return out;
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The files of the folder whose names say they were set aside, sorted.
std::vector<std::string> set_aside_in(const std::string& folder) {
  std::vector<std::string> out;
  for (const std::string& name : names_in(folder))
    if (name.starts_with("drafts-unread-") && name.ends_with(".json")) out.push_back(name);
  return out;
}

// A store that notes every drafts file it sets aside.
struct NotingStore {
  explicit NotingStore(DraftLimits limits = {}) : store(limits) {
    store.on_set_aside = [this](const SetAside& s) { noted.push_back(s); };
  }
  DraftStore store;
  std::vector<SetAside> noted;
};

// Another program's whole rewrite of the drafts file, the way the store writes it.
void replace_drafts_file(const std::string& file, const std::string& content) {
  const std::string temp = file + ".other";
  {
    std::ofstream out(temp, std::ios::binary);
    out << content;
  }
  std::filesystem::rename(temp, file);
}

TEST(DraftStore, KeepsOneDraftPerFileAndSurvivesAReopen) {
  TempDir t;
  const std::string file = t.at("data/app/drafts.json");
  {
    DraftStore store;
    ASSERT_TRUE(store.open(file));  // the folders are made
    EXPECT_TRUE(store.all().empty());
    ASSERT_TRUE(store.put("/p/a", "index.html", "<p>첫</p>"));
    ASSERT_TRUE(store.put("/p/a", "index.html", "<p>둘째</p>"));  // replaces
    ASSERT_TRUE(store.put("/p/a", "css/style.css", "p{}"));
    ASSERT_TRUE(store.put("/p/b", "index.html", "b"));
    // Brackets in a text, after an escaped quote too, are text: no depth of the file.
    ASSERT_TRUE(store.put("/p/c", "deep.js", "\"\\\"" + std::string(100, '[') + "{\""));
    ASSERT_TRUE(store.drop("/p/a", "css/style.css"));
    ASSERT_TRUE(store.drop("/p/a", "never.html"));  // no draft: no error
    EXPECT_EQ(paths_of(store.for_root("/p/a")),
              (std::vector<std::string>{"/p/a|index.html|<p>둘째</p>"}));
  }
  DraftStore again;
  ASSERT_TRUE(again.open(file));
  EXPECT_EQ(paths_of(again.all()),
            (std::vector<std::string>{"/p/a|index.html|<p>둘째</p>", "/p/b|index.html|b",
                                      "/p/c|deep.js|\"\\\"" + std::string(100, '[') + "{\""}));
  EXPECT_TRUE(again.for_root("/p").empty());  // a root is matched whole, not by prefix
  // Only the drafts file and its lock are left in the folder: no temporary file of a
  // rewrite.
  EXPECT_EQ(names_in(t.at("data/app")), (std::vector<std::string>{"drafts.json", "drafts.json.lock"}));
}

// A drafts file that cannot be read as drafts is moved aside whole, said once, and never
// written over; the store starts empty and keeps the new drafts in a file of its own.
TEST(DraftStore, AnUnreadableFileIsMovedAsideAndNeverOverwritten) {
  const std::string nested = "{\"drafts\":" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}";
  std::string random_bytes;
  for (unsigned i = 0; i < 4096; ++i) random_bytes += static_cast<char>((i * 2654435761u) >> 13);
  const std::string valid = R"({"drafts":[{"root":"/p","path":"big.html","text":")" + std::string(3000, 'x') + R"(","base":""}]})";
  struct Case {
    const char* name;
    std::string content;
    size_t file_bytes;  // the store's limit
    SetAside::Why why;
  } cases[] = {
      {"cut off", R"({"drafts": [{"root": "/p", "path": "a.html", "text": "한)", kDraftFileBytes, SetAside::Why::Unreadable},
      {"random bytes", random_bytes, kDraftFileBytes, SetAside::Why::Unreadable},
      {"empty", "", kDraftFileBytes, SetAside::Why::Unreadable},
      {"no list", R"({"drafts": 3})", kDraftFileBytes, SetAside::Why::Unreadable},
      {"a field missing", R"({"drafts": [{"root": "/p", "path": "a.html"}]})", kDraftFileBytes, SetAside::Why::Unreadable},
      {"a field of another type", R"({"drafts": [{"root": "/p", "path": 1, "text": ""}]})", kDraftFileBytes, SetAside::Why::Unreadable},
      {"not UTF-8", "{\"drafts\": [{\"root\": \"/p\", \"path\": \"a.html\", \"text\": \"\xbe\xc8\"}]}", kDraftFileBytes, SetAside::Why::Unreadable},
      {"nested a million deep", nested, 4 * 1024 * 1024, SetAside::Why::Unreadable},
      // The shape of drafts, but a field nested deeper than a drafts file goes: the read
      // refuses depth before it parses, as it refuses size.
      {"a draft with a field nested deep",
       R"({"drafts":[{"root":"/p","path":"a.html","text":"x","base":"","more":)" + std::string(100, '[') +
           std::string(100, ']') + "}]}",
       kDraftFileBytes, SetAside::Why::Unreadable},
      {"sound but larger than the store takes", valid, 1024, SetAside::Why::TooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    const std::string file = t.write("data/drafts.json", c.content);
    NotingStore s(DraftLimits{.file_bytes = c.file_bytes});
    ASSERT_TRUE(s.store.open(file));
    EXPECT_TRUE(s.store.all().empty());
    const std::vector<std::string> aside = set_aside_in(t.at("data"));
    ASSERT_EQ(aside.size(), 1u);
    const std::string moved = t.at("data/" + aside[0]);
    EXPECT_EQ(read_text(moved), c.content);
    ASSERT_EQ(s.noted.size(), 1u);
    EXPECT_EQ(s.noted[0].why, c.why);
    EXPECT_EQ(s.noted[0].from, file);
    EXPECT_EQ(s.noted[0].to, moved);
    EXPECT_EQ(s.noted[0].bytes, c.content.size());

    // The next changes go to a new drafts file; the one set aside stays as it was.
    ASSERT_TRUE(s.store.put("/p", "a.html", "새 글"));
    ASSERT_TRUE(s.store.put("/p", "b.html", "b"));
    ASSERT_TRUE(s.store.drop("/p", "b.html"));
    EXPECT_EQ(read_text(moved), c.content);
    NotingStore again(DraftLimits{.file_bytes = c.file_bytes});
    ASSERT_TRUE(again.store.open(file));
    EXPECT_EQ(paths_of(again.store.all()), (std::vector<std::string>{"/p|a.html|새 글"}));
    EXPECT_TRUE(again.noted.empty());
    EXPECT_EQ(s.noted.size(), 1u);  // said once
    EXPECT_EQ(set_aside_in(t.at("data")).size(), 1u);
  }
}

TEST(DraftStore, WhatIsNoFileOfDraftsInItsPlaceIsMovedAsideToo) {
  struct Case {
    const char* name;
    void (*make)(const TempDir& t);
  } cases[] = {
      {"a folder", [](const TempDir& t) { t.write("data/drafts.json/inside.txt", "kept"); }},
      {"a link", [](const TempDir& t) { t.symlink(t.write("elsewhere.json", R"({"drafts":[]})"), "data/drafts.json"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    c.make(t);
    NotingStore s;
    ASSERT_TRUE(s.store.open(t.at("data/drafts.json")));
    ASSERT_EQ(s.noted.size(), 1u);
    EXPECT_TRUE(exists_no_follow(s.noted[0].to));
    ASSERT_TRUE(s.store.put("/p", "a.html", "x"));
    NotingStore again;
    ASSERT_TRUE(again.store.open(t.at("data/drafts.json")));
    EXPECT_EQ(paths_of(again.store.all()), (std::vector<std::string>{"/p|a.html|x"}));
  }
}

// Another program may damage the file while this one runs: the next change sets it
// aside, says so, and writes this store's drafts anew.
TEST(DraftStore, AFileDamagedWhileOpenIsMovedAsideByTheNextChange) {
  TempDir t;
  const std::string file = t.at("data/drafts.json");
  NotingStore s;
  ASSERT_TRUE(s.store.open(file));
  ASSERT_TRUE(s.store.put("/p", "a.html", "a"));
  replace_drafts_file(file, "{\"drafts\": [");
  ASSERT_TRUE(s.store.put("/p", "b.html", "b"));
  ASSERT_EQ(s.noted.size(), 1u);
  EXPECT_EQ(read_text(s.noted[0].to), "{\"drafts\": [");
  // What the damaged file held is in the file set aside, not in the new one.
  EXPECT_EQ(paths_of(s.store.all()), (std::vector<std::string>{"/p|b.html|b"}));
}

// A damaged file is moved aside only under the lock and once read again there: another
// program may have put a sound file in its place between the read and the move.
TEST(DraftStore, ADamagedFileIsMovedAsideOnlyUnderTheLockAndAfterAReadThere) {
  TempDir t;
  const std::string file = t.write("data/drafts.json", "{\"drafts\": [");
  const std::string sound = R"({"drafts":[{"root":"/p","path":"a.html","text":"the other's","base":""}]})";
  fs::Fd folder;
  ASSERT_EQ(fs::open_root(t.at("data"), &folder), 0);
  // The other program, in the middle of its change.
  fs::Fd held;
  ASSERT_EQ(fs::try_lock_file_at(folder, "drafts.json.lock", &held), 0);
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, file.c_str(), IN_ACCESS), 0);

  NotingStore s(DraftLimits{.lock_wait = std::chrono::seconds(60)});
  std::vector<std::string> opened;
  std::thread opening([&] {
    ASSERT_TRUE(s.store.open(file));
    opened = paths_of(s.store.all());
  });
  // Once the store has read the damaged file, the other program puts its sound one in
  // place and lets go of the lock.
  pollfd p{watch, POLLIN, 0};
  const bool read = ::poll(&p, 1, 60'000) == 1;
  replace_drafts_file(file, sound);
  held = fs::Fd();
  opening.join();
  ::close(watch);
  ASSERT_TRUE(read) << "the store never read the drafts file";
  EXPECT_TRUE(s.noted.empty());
  EXPECT_TRUE(set_aside_in(t.at("data")).empty());
  EXPECT_EQ(read_text(file), sound);
  EXPECT_EQ(opened, (std::vector<std::string>{"/p|a.html|the other's"}));
}

// Two files set aside in one second, and a name taken by something else: none is
// written over.
TEST(DraftStore, ASetAsideNameThatIsTakenIsNeverReplaced) {
  TempDir t;
  const std::string file = t.at("data/drafts.json");
  const std::time_t now = std::time(nullptr);
  for (std::time_t when = now; when < now + 5; ++when) t.write("data/" + set_aside_name("drafts.json", when, 1), "taken");
  NotingStore s;
  t.write("data/drafts.json", "first damage");
  ASSERT_TRUE(s.store.open(file));
  replace_drafts_file(file, "second damage");
  (void)s.store.all();
  ASSERT_EQ(s.noted.size(), 2u);
  EXPECT_EQ(read_text(s.noted[0].to), "first damage");
  EXPECT_EQ(read_text(s.noted[1].to), "second damage");
  for (std::time_t when = now; when < now + 5; ++when)
    EXPECT_EQ(read_text(t.at("data/" + set_aside_name("drafts.json", when, 1))), "taken");
}

// A damaged file that cannot be moved aside stays as it is: nothing is written over it,
// the drafts are kept in memory, and the pupil is told once.
TEST(DraftStore, ADamagedFileThatCannotBeMovedIsLeftAsItIs) {
  TempDir t;
  const std::string file = t.write("data/drafts.json", "damaged");
  // Every name it could be moved to is taken, for the next few seconds.
  const std::time_t now = std::time(nullptr);
  for (std::time_t when = now; when < now + 5; ++when)
    for (int n = 1; n <= 100; ++n) t.write("data/" + set_aside_name("drafts.json", when, n), "taken");
  NotingStore s;
  auto opened = s.store.open(file);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().message, "보관한 내용을 읽을 수 없어 그대로 둡니다: File exists (os error 17)");
  EXPECT_FALSE(s.store.put("/p", "a.html", "x"));
  EXPECT_FALSE(s.store.put("/p", "a.html", "y"));
  EXPECT_EQ(read_text(file), "damaged");
  EXPECT_EQ(paths_of(s.store.all()), (std::vector<std::string>{"/p|a.html|y"}));
  ASSERT_EQ(s.noted.size(), 1u);
  EXPECT_EQ(s.noted[0].to, "");
  EXPECT_EQ(s.noted[0].error, "File exists (os error 17)");
}

TEST(DraftStore, ThePupilIsToldWhereTheFileSetAsideIs) {
  struct Case {
    SetAside set_aside;
    const char* text;
    const char* detail;
  } cases[] = {
      {{SetAside::Why::Unreadable, "/d/drafts.json", "/d/drafts-unread-2026-12-16-221627.json", 10, ""},
       "보관해 둔 저장하지 않은 내용을 읽을 수 없어 다른 이름으로 옮겨 두었습니다.",
       "옮긴 파일: /d/drafts-unread-2026-12-16-221627.json\n\n컴퓨터의 프로젝트 파일은 그대로입니다. 옮긴 파일에 "
       "남은 글은 텍스트 편집기로 열어 볼 수 있습니다. 앞으로 저장하지 않은 내용은 새 파일에 보관합니다."},
      {{SetAside::Why::TooLarge, "/d/drafts.json", "/d/drafts-unread-2026-12-16-221627.json", 200u * 1024 * 1024 + 1, ""},
       "보관해 둔 저장하지 않은 내용이 너무 커서(201MB) 읽지 않고 다른 이름으로 옮겨 두었습니다.",
       "옮긴 파일: /d/drafts-unread-2026-12-16-221627.json\n\n컴퓨터의 프로젝트 파일은 그대로입니다. 옮긴 파일에 "
       "남은 글은 텍스트 편집기로 열어 볼 수 있습니다. 앞으로 저장하지 않은 내용은 새 파일에 보관합니다."},
      {{SetAside::Why::Unreadable, "/d/drafts.json", "", 10, "Permission denied (os error 13)"},
       "보관해 둔 저장하지 않은 내용을 읽을 수 없고, 다른 이름으로 옮기지도 못했습니다.",
       "파일: /d/drafts.json\n옮기지 못한 까닭: Permission denied (os error 13)\n\n이 파일은 그대로 두고 덮어쓰지 "
       "않습니다. 이번에 프로그램을 쓰는 동안 저장하지 않은 내용은 따로 보관되지 않으니, 파일을 자주 저장하세요."},
  };
  for (const auto& c : cases) {
    const DraftsNotice notice = set_aside_notice(c.set_aside);
    EXPECT_EQ(notice.text, c.text);
    EXPECT_EQ(notice.detail, c.detail);
  }
  const DraftsNotice too_large = too_large_notice(kDraftFileBytes, "css/big.css");
  EXPECT_EQ(too_large.text, "저장하지 않은 내용이 너무 커서 프로그램이 따로 보관하지 못합니다.");
  EXPECT_EQ(too_large.detail,
            "파일: css/big.css\n\n한꺼번에 보관할 수 있는 것은 16MB까지입니다. 편집기의 글은 그대로 있지만, "
            "편집기나 프로그램이 갑자기 멈추면 저장하지 않은 내용을 되살릴 수 없으니 파일을 자주 저장하세요.");
  EXPECT_EQ(too_large_notice(kDraftFileBytes, "").detail.find("파일:"), std::string::npos);
}

TEST(DraftStore, ASetAsideNameSaysWhenTheFileWasSetAside) {
  const char* tz = std::getenv("TZ");
  const std::string saved = tz ? tz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  struct Case {
    const char* name;
    std::time_t when;
    int n;
    const char* want;
  } cases[] = {
      {"drafts.json", 0, 1, "drafts-unread-1970-01-01-000000.json"},
      {"drafts.json", 1797459387, 1, "drafts-unread-2026-12-16-221627.json"},
      {"drafts.json", 1797459387, 12, "drafts-unread-2026-12-16-221627-12.json"},
      {"drafts", 1797459387, 1, "drafts-unread-2026-12-16-221627"},
  };
  for (const auto& c : cases) EXPECT_EQ(set_aside_name(c.name, c.when, c.n), c.want) << c.name << " " << c.n;
  if (tz) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

// Two stores on one file, as two copies of the program have: each change is made on
// what the file holds, so neither drops the other's drafts, and each sees both.
TEST(DraftStore, TwoWritersKeepEachOthersDrafts) {
  TempDir t;
  const std::string file = t.at("data/drafts.json");
  DraftStore a;
  DraftStore b;
  ASSERT_TRUE(a.open(file));
  ASSERT_TRUE(b.open(file));
  ASSERT_TRUE(a.put("/p", "a.html", "A's"));
  ASSERT_TRUE(b.put("/p", "b.html", "B's"));
  ASSERT_TRUE(a.put("/p", "a.html", "A's again"));
  ASSERT_TRUE(b.put("/q", "index.html", "B's other"));
  ASSERT_TRUE(a.drop("/q", "index.html"));  // saved in A: the draft goes for both
  const std::vector<std::string> want{"/p|a.html|A's again", "/p|b.html|B's"};
  EXPECT_EQ(paths_of(a.all()), want);
  EXPECT_EQ(paths_of(b.all()), want);
  DraftStore again;
  ASSERT_TRUE(again.open(file));
  EXPECT_EQ(paths_of(again.all()), want);
}

// Writers at the same moment, each on a thread of its own (a store never leaves its
// thread): the lock makes each read, change and write one step, so every draft is kept.
TEST(DraftStore, WritersAtTheSameMomentLoseNothing) {
  TempDir t;
  const std::string file = t.at("data/drafts.json");
  constexpr size_t kWriters = 4;
  constexpr int kDraftsEach = 40;
  std::vector<std::thread> writers;
  std::vector<int> failures(kWriters, 0);
  for (size_t w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      DraftStore store(DraftLimits{.lock_wait = std::chrono::seconds(30)});
      if (!store.open(file)) ++failures[w];
      for (int i = 0; i < kDraftsEach; ++i)
        if (!store.put("/p", "w" + std::to_string(w) + "-" + std::to_string(i) + ".html", "text")) ++failures[w];
    });
  }
  for (auto& th : writers) th.join();
  EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
  DraftStore again;
  ASSERT_TRUE(again.open(file));
  EXPECT_EQ(again.all().size(), kWriters * kDraftsEach);
}

// A writer that keeps the lock: the change waits its limit, is kept in memory and said,
// and goes to the file with the next change once the lock is free.
TEST(DraftStore, AChangeThatFindsTheLockTakenIsKeptAndWrittenLater) {
  TempDir t;
  const std::string file = t.at("data/drafts.json");
  DraftStore store(DraftLimits{.lock_wait = std::chrono::milliseconds(50)});
  ASSERT_TRUE(store.open(file));
  ASSERT_TRUE(store.put("/p", "a.html", "a"));
  {
    fs::Fd folder;
    ASSERT_EQ(fs::open_root(t.at("data"), &folder), 0);
    fs::Fd held;
    ASSERT_EQ(fs::try_lock_file_at(folder, "drafts.json.lock", &held), 0);
    auto st = store.put("/p", "b.html", "b");
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().message, "저장하지 않은 내용을 보관할 수 없습니다: 다른 프로그램이 보관 파일을 놓지 않습니다.");
    EXPECT_EQ(paths_of(store.all()), (std::vector<std::string>{"/p|a.html|a", "/p|b.html|b"}));
  }
  ASSERT_TRUE(store.put("/p", "c.html", "c"));
  DraftStore again;
  ASSERT_TRUE(again.open(file));
  EXPECT_EQ(paths_of(again.all()), (std::vector<std::string>{"/p|a.html|a", "/p|b.html|b", "/p|c.html|c"}));
}

// The file never grows past its limit: a draft too large to keep is refused and takes
// its file's older draft with it; drafts that are too many together wait for room.
TEST(DraftStore, TheDraftsFileStaysWithinItsLimit) {
  TempDir t;
  const std::string file = t.at("data/drafts.json");
  DraftStore store(DraftLimits{.file_bytes = 1000});
  std::vector<std::string> told;
  store.on_too_large = [&](std::string_view path) { told.emplace_back(path); };
  ASSERT_TRUE(store.open(file));
  ASSERT_TRUE(store.put("/p", "a.html", "small"));
  ASSERT_TRUE(store.put("/p", "big.html", "older, small"));
  // One byte past the limit, counting the draft's names with its text: refused alone,
  // and named.
  auto big = store.put("/p", "big.html", std::string(1000 + 1 - std::string("/pbig.html").size(), 'x'));
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().message, "저장하지 않은 내용이 너무 커서 따로 보관할 수 없습니다(1MB까지): big.html");
  EXPECT_EQ(paths_of(store.all()), (std::vector<std::string>{"/p|a.html|small"}));
  // A small draft of another file still goes to the file.
  ASSERT_TRUE(store.put("/p", "next.html", "n"));
  ASSERT_TRUE(store.drop("/p", "next.html"));
  {
    DraftStore other;
    ASSERT_TRUE(other.open(file));
    EXPECT_EQ(paths_of(other.all()), (std::vector<std::string>{"/p|a.html|small"}));
  }

  ASSERT_TRUE(store.put("/p", "b.html", std::string(450, 'b')));
  auto many = store.put("/p", "c.html", std::string(450, 'c'));
  ASSERT_FALSE(many);
  EXPECT_EQ(many.error().message,
            "저장하지 않은 내용이 너무 많아 따로 보관할 수 없습니다(1MB까지). 파일을 저장하면 다시 보관합니다.");
  EXPECT_LE(std::filesystem::file_size(file), 1000u);
  EXPECT_EQ(told, (std::vector<std::string>{"big.html"}));  // once while the program runs
  ASSERT_TRUE(store.drop("/p", "b.html"));  // saved: now there is room
  DraftStore again;
  ASSERT_TRUE(again.open(file));
  EXPECT_EQ(paths_of(again.all()), (std::vector<std::string>{"/p|a.html|small", "/p|c.html|" + std::string(450, 'c')}));
}

// What stops the drafts file from taking changes is told once, with why, and told again
// once it takes them; meanwhile the changes wait in memory and then all go to the file.
TEST(DraftStore, ThePupilIsToldWhenDraftsStopBeingKeptAndWhenTheyAreKeptAgain) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&, fs::Fd* held)> block;
    std::function<void(const TempDir&, fs::Fd* held)> mend;
    NotKept::Why why;
  } cases[] = {
      {"the lock file made a folder",
       [](const TempDir& t, fs::Fd*) {
         std::filesystem::remove(t.at("data/drafts.json.lock"));
         t.write("data/drafts.json.lock/inside.txt", "x");
       },
       [](const TempDir& t, fs::Fd*) { std::filesystem::remove_all(t.at("data/drafts.json.lock")); },
       NotKept::Why::LockInTheWay},
      {"the lock file made a link",
       [](const TempDir& t, fs::Fd*) {
         std::filesystem::remove(t.at("data/drafts.json.lock"));
         t.symlink(t.write("elsewhere.lock"), "data/drafts.json.lock");
       },
       [](const TempDir& t, fs::Fd*) { std::filesystem::remove(t.at("data/drafts.json.lock")); },
       NotKept::Why::LockInTheWay},
      {"the lock kept by another program",
       [](const TempDir& t, fs::Fd* held) {
         fs::Fd folder;
         ASSERT_EQ(fs::open_root(t.at("data"), &folder), 0);
         ASSERT_EQ(fs::try_lock_file_at(folder, "drafts.json.lock", held), 0);
       },
       [](const TempDir&, fs::Fd* held) { *held = fs::Fd(); },
       NotKept::Why::LockHeld},
      {"a file where the data folder was",
       [](const TempDir& t, fs::Fd*) {
         std::filesystem::remove_all(t.at("data"));
         t.write("data", "");
       },
       [](const TempDir& t, fs::Fd*) { std::filesystem::remove(t.at("data")); },
       NotKept::Why::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    const std::string file = t.at("data/drafts.json");
    DraftStore store(DraftLimits{.lock_wait = std::chrono::milliseconds(50)});
    std::vector<NotKept> not_kept;
    int kept_again = 0;
    store.on_not_kept = [&](const NotKept& n) { not_kept.push_back(n); };
    store.on_kept_again = [&] { ++kept_again; };
    ASSERT_TRUE(store.open(file));
    ASSERT_TRUE(store.put("/p", "a.html", "a"));
    fs::Fd held;
    c.block(t, &held);
    EXPECT_FALSE(store.put("/p", "b.html", "b"));
    EXPECT_FALSE(store.put("/p", "c.html", "c"));
    EXPECT_FALSE(store.drop("/p", "a.html"));
    ASSERT_EQ(not_kept.size(), 1u);  // once, not with every change
    EXPECT_EQ(not_kept[0].why, c.why);
    EXPECT_EQ(not_kept[0].folder, t.at("data"));
    EXPECT_EQ(kept_again, 0);
    c.mend(t, &held);
    ASSERT_TRUE(store.put("/p", "d.html", "d"));
    ASSERT_TRUE(store.put("/p", "e.html", "e"));
    EXPECT_EQ(kept_again, 1);
    EXPECT_EQ(not_kept.size(), 1u);
    DraftStore again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(paths_of(again.all()),
              (std::vector<std::string>{"/p|b.html|b", "/p|c.html|c", "/p|d.html|d", "/p|e.html|e"}));
  }
}

// A data folder that the user may not write in, as a home folder put read-only for a
// class: told as that, not as some other failure.
TEST(DraftStore, ADataFolderThatCannotBeWrittenIsToldAsThat) {
  TempDir t;
  const std::string file = t.write("data/drafts.json", R"({"drafts":[]})");
  ASSERT_EQ(::chmod(t.at("data").c_str(), 0555), 0);
  const bool held = holds_unprivileged(t.path(), [&] {
    DraftStore store;
    std::vector<NotKept> not_kept;
    store.on_not_kept = [&](const NotKept& n) { not_kept.push_back(n); };
    if (!store.open(file) || store.put("/p", "a.html", "a") || store.put("/p", "b.html", "b")) return false;
    return not_kept.size() == 1 && not_kept[0].why == NotKept::Why::NotAllowed && store.all().size() == 2;
  });
  EXPECT_TRUE(held);
  EXPECT_EQ(read_text(file), R"({"drafts":[]})");
}

// A drafts file that cannot be kept from the start is told at the start.
TEST(DraftStore, DraftsThatCannotBeKeptAtTheOpenAreTold) {
  TempDir t;
  t.write("data", "");  // a file where the data folder should be made
  DraftStore store;
  std::vector<NotKept> not_kept;
  store.on_not_kept = [&](const NotKept& n) { not_kept.push_back(n); };
  EXPECT_FALSE(store.open(t.at("data/drafts.json")));
  ASSERT_EQ(not_kept.size(), 1u);
  EXPECT_EQ(not_kept[0].error, "File exists (os error 17)");
  const DraftsNotice notice = not_kept_notice(NotKept{NotKept::Why::NoRoom, "/home/pupil/.local/share/app", "No space left on device (os error 28)"});
  EXPECT_EQ(notice.text, "저장하지 않은 내용을 지금은 프로그램이 따로 보관하지 못합니다.");
  EXPECT_EQ(notice.detail,
            "까닭: 디스크에 빈 자리가 없습니다(이 사용자가 쓸 수 있는 만큼을 다 썼을 수도 있습니다).\n"
            "보관 폴더: /home/pupil/.local/share/app\n시스템 메시지: No space left on device (os error 28)\n\n"
            "편집기의 글은 그대로 있지만, 편집기나 프로그램이 갑자기 멈추면 저장하지 않은 내용을 되살릴 수 없으니 "
            "파일을 자주 저장하세요. 다시 보관할 수 있게 되면 알려 드립니다.");
}

TEST(DraftStore, KeepsTheChangeInMemoryWhenTheFileCannotBeWritten) {
  TempDir t;
  DraftStore store;
  ASSERT_TRUE(store.open(t.at("data/drafts.json")));
  // A file where the data folder should be: the folder cannot be made again.
  std::filesystem::remove_all(t.at("data"));
  t.write("data", "");
  auto st = store.put("/p", "a.html", "x");
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message, "저장하지 않은 내용을 보관할 수 없습니다: File exists (os error 17)");
  EXPECT_EQ(paths_of(store.all()), (std::vector<std::string>{"/p|a.html|x"}));
}

TEST(DraftStore, MakesTheDataFolderAgainWhenItWasRemoved) {
  TempDir t;
  DraftStore store;
  ASSERT_TRUE(store.open(t.at("data/drafts.json")));
  std::filesystem::remove_all(t.at("data"));
  ASSERT_TRUE(store.put("/p", "a.html", "x"));
  DraftStore again;
  ASSERT_TRUE(again.open(t.at("data/drafts.json")));
  EXPECT_EQ(again.all().size(), 1u);
}

TEST(WriteDrafts, WritesARootsDraftsAndKeepsTheOnesThatFail) {
  TempDir t;
  const std::string project = t.mkdir("project");
  const std::string other = t.mkdir("other");
  t.mkdir("project/taken.html");  // a folder in the file's place
  DraftStore store;
  ASSERT_TRUE(store.open(t.at("data/drafts.json")));
  ASSERT_TRUE(store.put(project, "index.html", "<p>새 글</p>"));
  ASSERT_TRUE(store.put(project, "js/app.js", "go()"));
  ASSERT_TRUE(store.put(project, "taken.html", "lost?"));
  ASSERT_TRUE(store.put(project, "notes.docx", "not a lesson file"));
  ASSERT_TRUE(store.put(other, "index.html", "other's"));

  const DraftsWritten out = write_drafts(store, project);
  EXPECT_EQ(out.written, (std::vector<std::string>{"index.html", "js/app.js"}));
  EXPECT_EQ(out.failures, (std::vector<std::string>{
                              "taken.html: 파일을 저장할 수 없습니다: Is a directory (os error 21)",
                              "notes.docx: 수업용 웹 파일만 만들거나 저장할 수 있습니다.",
                          }));
  EXPECT_EQ(read_text(t.at("project/index.html")), "<p>새 글</p>");
  EXPECT_EQ(read_text(t.at("project/js/app.js")), "go()");
  EXPECT_FALSE(exists_no_follow(t.at("other/index.html")));

  // What is left, also after a reopen: the failed ones and the other root's.
  DraftStore again;
  ASSERT_TRUE(again.open(t.at("data/drafts.json")));
  EXPECT_EQ(paths_of(again.all()), (std::vector<std::string>{
                                       project + "|taken.html|lost?",
                                       project + "|notes.docx|not a lesson file",
                                       other + "|index.html|other's",
                                   }));
}

// The page drafts a file's text without its byte-order mark; the save keeps the mark of
// a file that has one, and gives none to a file that had none (EUC-KR becomes UTF-8).
TEST(WriteDrafts, AFileKeepsItsByteOrderMark) {
  TempDir t;
  const std::string project = t.mkdir("project");
  struct Case {
    const char* path;
    std::string on_disk;  // before the save
    bool exists;
    std::string want;
  } cases[] = {
      {"bom.html", "\xef\xbb\xbf<p>old</p>", true, "\xef\xbb\xbf<p>새 글</p>"},
      {"mark-only.css", "\xef\xbb\xbf", true, "\xef\xbb\xbf<p>새 글</p>"},
      {"euc-kr.html", "<p>\xbe\xc8\xb3\xe7</p>", true, "<p>새 글</p>"},
      {"plain.html", "<p>old</p>", true, "<p>새 글</p>"},
      {"short.html", "\xef\xbb", true, "<p>새 글</p>"},
      {"new.html", "", false, "<p>새 글</p>"},
  };
  DraftStore store;
  for (const auto& c : cases) {
    if (c.exists) t.write(std::string("project/") + c.path, c.on_disk);
    ASSERT_TRUE(store.put(project, c.path, "<p>새 글</p>"));
  }
  const DraftsWritten out = write_drafts(store, project);
  EXPECT_TRUE(out.failures.empty());
  for (const auto& c : cases) EXPECT_EQ(read_text(t.at(std::string("project/") + c.path)), c.want) << c.path;
}

TEST(WriteDrafts, AProjectFolderThatIsGoneFailsEveryFile) {
  TempDir t;
  DraftStore store;
  ASSERT_TRUE(store.put(t.at("gone"), "index.html", "x"));
  const DraftsWritten out = write_drafts(store, t.at("gone"));
  EXPECT_TRUE(out.written.empty());
  ASSERT_EQ(out.failures.size(), 1u);
  EXPECT_EQ(store.all().size(), 1u);
}

}  // namespace
