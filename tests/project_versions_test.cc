/*
 * Tests for a project's version list. list_project_versions gives each listed file's path with its
 * size and modification time in milliseconds, and to_json writes such a list as JSON. The tests
 * check several things: the paths equal list_project_files' paths in order, and a saved file's
 * version equals what write_project_file returned. A change made by another program shows only in
 * the changed file's version. A file that cannot be read still gets a version, while the listing
 * of contents fails.
 */
#include "project_versions.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "file_version.h"
#include "project_files.h"
#include "project_listing.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

std::vector<std::string> paths_of(const std::vector<ListedVersion>& versions) {
  std::vector<std::string> out;
  for (const auto& v : versions) out.push_back(v.path);
  return out;
}

// Sets a file's modification time, to the millisecond, as another program's save would.
void set_modified(const std::string& path, int64_t ms) {
  // For 1700000000123 ms this gives 1700000000 s and 123000000 ns. The same time is set as both
  // the access and the modification time, and flag 0 follows a link at the path.
  const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000}, {ms / 1000, (ms % 1000) * 1000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Returns a pointer into the vector, valid only while that vector lives unchanged, or nullptr when
// the path is absent.
const ListedVersion* find(const std::vector<ListedVersion>& versions, const std::string& path) {
  for (const auto& v : versions) {
    if (v.path == path) return &v;
  }
  return nullptr;
}

TEST(ProjectVersions, ListTheListingsFilesWithTheVersionsASaveAnswers) {
  TempDir t;
  auto index = write_project_file(t.path(), "index.html", "<p>v1</p>");
  auto style = write_project_file(t.path(), "css/style.css", "");
  ASSERT_TRUE(index && style);
  // Ordinary, ignored and non-web files, plus a link and a pipe below, make the comparison with
  // the listing cover every rule of the walk.
  for (const char* f : {"가.html", "B.html", "a/b.html", ".git/x.json", "node_modules/y.js", "notes.docx"}) t.write(f, f);
  t.symlink("index.html", "link.html");
  ASSERT_EQ(mkfifo(t.at("pipe.html").c_str(), 0644), 0);

  auto versions = list_project_versions(t.path());
  ASSERT_TRUE(versions) << versions.error().message;
  auto listing = list_project_files(t.path());
  ASSERT_TRUE(listing) << listing.error().message;
  std::vector<std::string> listed;
  for (const auto& e : listing->entries) listed.push_back(e.path);
  // The same paths must appear in the same order as in the listing.
  EXPECT_EQ(paths_of(versions.value()), listed);

  const ListedVersion* v = find(versions.value(), "index.html");
  ASSERT_NE(v, nullptr);
  // The version that write_project_file returned for a save is the one the version list later
  // reports, so comparing the two shows whether anything changed since that save.
  EXPECT_EQ(v->size, index->size);
  EXPECT_EQ(v->modified_ms, index->modified_ms);
  v = find(versions.value(), "css/style.css");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->size, 0u);
  EXPECT_EQ(v->modified_ms, style->modified_ms);
  // Quotes inside a path are escaped with a backslash, the non-ASCII name stays unescaped, and a
  // negative time is written as a signed number; an empty list gives "[]".
  EXPECT_EQ(to_json(std::vector<ListedVersion>{{"가/\"b\".html", 12, 1700000000123}, {"c.css", 0, -5}}),
            "[{\"path\":\"가/\\\"b\\\".html\",\"size\":12,\"modified\":1700000000123},"
            "{\"path\":\"c.css\",\"size\":0,\"modified\":-5}]");
  EXPECT_EQ(to_json(std::vector<ListedVersion>{}), "[]");
}

// What another program does to a file shows in its version, so the page knows to read
// it again; the others keep theirs.
TEST(ProjectVersions, AChangeElsewhereShowsInTheChangedFileAlone) {
  // The fixed time is set on both files, so the effect of each change on modified_ms is known in
  // advance.
  constexpr int64_t kThen = 1700000000000;
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> change;
    std::vector<std::string> paths;  // after the change
    bool index_changed;
  } cases[] = {
      {"nothing", [](const TempDir&) {}, {"index.html", "style.css"}, false},
      {"rewritten longer", [](const TempDir& t) { t.write("index.html", "<p>longer text</p>"); },
       {"index.html", "style.css"}, true},
      {"rewritten to the same length, later",
       [](const TempDir& t) {
         // This has the same nine bytes' length as "<p>v1</p>", so only the time moved one
         // millisecond forward can mark the change; a check of size alone would miss it.
         t.write("index.html", "<P>V1</P>");
         set_modified(t.at("index.html"), kThen + 1);
       },
       {"index.html", "style.css"}, true},
      {"made", [](const TempDir& t) { t.write("about.html", "new"); }, {"about.html", "index.html", "style.css"}, false},
      {"removed", [](const TempDir& t) { ASSERT_EQ(unlink(t.at("style.css").c_str()), 0); }, {"index.html"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    t.write("index.html", "<p>v1</p>");
    t.write("style.css", "p {}");
    set_modified(t.at("index.html"), kThen);
    set_modified(t.at("style.css"), kThen);
    auto before = list_project_versions(t.path());
    ASSERT_TRUE(before) << before.error().message;
    c.change(t);
    auto after = list_project_versions(t.path());
    ASSERT_TRUE(after) << after.error().message;
    EXPECT_EQ(paths_of(after.value()), c.paths);
    const ListedVersion* was = find(before.value(), "index.html");
    const ListedVersion* is = find(after.value(), "index.html");
    ASSERT_TRUE(was && is);
    // A version counts as changed when either its size or its time differs.
    EXPECT_EQ(was->size != is->size || was->modified_ms != is->modified_ms, c.index_changed);
    // Wherever style.css still exists, it keeps its own version: the time set at kThen and its 4
    // bytes.
    if (const ListedVersion* style = find(after.value(), "style.css")) {
      EXPECT_EQ(style->modified_ms, kThen);
      EXPECT_EQ(style->size, 4u);
    }
  }
}

// Nothing is opened: a file that cannot be read still has its version (the re-read of
// that file then says why it cannot be read), and the errors of the walk are the listing's.
TEST(ProjectVersions, AreTakenWithoutOpeningAFile) {
  TempDir t;
  t.write("index.html", "x");
  const std::string locked = t.write("css/locked.css", "locked");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  // The version list succeeds and includes the locked file, while the listing, which reads the
  // contents, fails.
  EXPECT_TRUE(holds_unprivileged(t.path(), [&] {
    auto versions = list_project_versions(t.path());
    auto listing = list_project_files(t.path());
    return versions && paths_of(versions.value()) == std::vector<std::string>{"css/locked.css", "index.html"} &&
           !listing;
  }));
  // A missing folder fails with the same not-found message that find_project_folder gives.
  auto missing = list_project_versions(t.at("gone"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "프로젝트 폴더를 찾을 수 없습니다.");
}

}  // namespace
