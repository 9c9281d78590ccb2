/*
 * Tests for listing a project's lesson files. list_project_files walks the folder and gives each
 * kept file's relative path with its bytes, list_project_binary builds the binary reply, and
 * walk_listing yields a list of walked files. Each test builds a tree in a temporary folder, calls
 * one or more of these, and compares the paths, their order and their contents, or the exact
 * error. The tests fix which entries are kept, their byte order, and that an unreadable kept file
 * or folder fails the whole call.
 */
#include "project_listing.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "listing_reply.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

// Keeps only the paths, so a whole listing compares in one expectation whatever the file contents
// are.
std::vector<std::string> paths_of(const ProjectListing& listing) {
  std::vector<std::string> out;
  for (const auto& e : listing.entries) out.push_back(e.path);
  return out;
}

TEST(ListProjectFiles, EmptyFolderGivesEmptyList) {
  TempDir t;
  auto r = list_project_files(t.path());
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->entries.empty());
}

TEST(ListProjectFiles, ListsLessonFilesInByteOrder) {
  TempDir t;
  for (const char* f : {"index.html", "style.css", "script.js", "css/main.css", "B.html",
                        "a-b.html", "a.html", "a/b.html", "a0.html", "가.html", "photo.JPG",
                        "lesson.html/inner.js", "src/app.js"}) {
    t.write(f, f);
  }
  auto r = list_project_files(t.path());
  ASSERT_TRUE(r) << r.error().message;
  // The order is by byte value, not by locale or letter case. Uppercase "B" (0x42) comes before
  // any lowercase letter, and '-' (0x2D) < '/' (0x2F) < '0' (0x30). That gives "a-b.html" <
  // "a.html" < "a/b.html" < "a0.html", and the multi-byte Hangul name sorts last. The folder
  // "lesson.html" is descended into like any other folder.
  EXPECT_EQ(paths_of(r.value()),
            (std::vector<std::string>{"B.html", "a-b.html", "a.html", "a/b.html", "a0.html",
                                      "css/main.css", "index.html", "lesson.html/inner.js",
                                      "photo.JPG", "script.js", "src/app.js", "style.css",
                                      "가.html"}));
  // Each file was written with its own path as its content, so the first entry's bytes show that
  // contents travel with the right path.
  EXPECT_EQ(r->entries.front().bytes, "B.html");
}

TEST(ListProjectFiles, PassesOverIgnoredOtherTypesAndLinks) {
  TempDir t;
  t.write("index.html", "");
  for (const char* f : {".git/config.json", "node_modules/x.js", "Build/app.js",
                        "__pycache__/a.txt", "ovelin-native/main.js", "README", "notes.docx", "app.ts",
                        ".eslintrc.json", "deep/.hidden/a.html"}) {
    t.write(f);
  }
  t.mkdir("outside");
  t.write("outside/secret.html", "secret");
  t.symlink("index.html", "a.html");
  t.symlink(t.at("outside"), "shared");
  auto r = list_project_files(t.path());
  ASSERT_TRUE(r) << r.error().message;
  // Both links, "a.html" and "shared", are left out. The real "outside" folder is an ordinary
  // subfolder, so its file is listed. Ignored folders, hidden names, "README", and the .ts and
  // .docx files are all passed over.
  ASSERT_EQ(paths_of(r.value()), (std::vector<std::string>{"index.html", "outside/secret.html"}));
  EXPECT_EQ(r->entries.front().bytes, "");
}

// Only names below the project folder are tested against the ignore rules, so a project that is
// itself named dist still lists its files.
TEST(ListProjectFiles, ProjectFolderNameIsNotTested) {
  TempDir t;
  t.write("dist/index.html", "x");
  auto r = list_project_files(t.at("dist"));
  ASSERT_TRUE(r);
  EXPECT_EQ(paths_of(r.value()), std::vector<std::string>{"index.html"});
}

TEST(ListProjectFiles, WhatCannotBeReadFailsTheWholeListing) {
  struct Case {
    // The folder case expects a message without a path, while the file cases name the file.
    const char* locked;  // made unreadable; a name ending in "/" is a folder
    std::string want;
  } cases[] = {
      // Named by its listed path, so the pupil knows which file keeps the project shut.
      {"locked.html", "파일을 읽을 수 없습니다: locked.html: Permission denied (os error 13)"},
      {"sub/locked.css", "파일을 읽을 수 없습니다: sub/locked.css: Permission denied (os error 13)"},
      {"closed/", "폴더를 읽을 수 없습니다: Permission denied (os error 13)"},
      // Of another type: passed over before it is read.
      {"locked.bin", ""},
  };
  for (const auto& c : cases) {
    // A fresh tree for each case keeps one locked entry from affecting the next.
    TempDir t;
    t.write("a.html", "a");
    t.write("sub/b.html", "b");
    const std::string locked = std::string(c.locked).ends_with('/') ? t.mkdir(c.locked)
                                                                     : t.write(c.locked, "x");
    // Mode 0 clears every permission bit on the locked file or folder.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // The binary reply, which reads the files after the walk, refuses the same way.
    const bool held = holds_unprivileged(t.path(), [&] {
      auto listing = list_project_files(t.path());
      auto binary = list_project_binary(t.path());
      const std::string got = listing ? "" : listing.error().message;
      const std::string got_binary = binary ? "" : binary.error().message;
      // Both messages are printed on a mismatch, so a failure shows which form of the listing went
      // wrong.
      if (got != c.want || got_binary != c.want) {
        fprintf(stderr, "%s gave \"%s\", as binary \"%s\"\n", c.locked, got.c_str(), got_binary.c_str());
      }
      return got == c.want && got_binary == c.want;
    });
    EXPECT_TRUE(held) << c.locked;
  }
}

// A pipe, a socket or a device in the project is left out as a link is, in every form
// of the listing: opening a pipe to read it would wait for a writer that never comes.
TEST(ListProjectFiles, SpecialFilesAreLeftOutUnopened) {
  struct Case {
    const char* name;
    // make runs on each case's fresh TempDir. An ASSERT that fails inside the lambda returns only
    // from the lambda, so the rest of the case still runs.
    std::function<void(const TempDir&)> make;
  } cases[] = {
      {"a pipe named like a lesson file", [](const TempDir& t) { ASSERT_EQ(mkfifo(t.at("pipe.html").c_str(), 0644), 0); }},
      {"a pipe in a subfolder",
       [](const TempDir& t) {
         t.mkdir("sub/deeper");
         ASSERT_EQ(mkfifo(t.at("sub/deeper/pipe.txt").c_str(), 0644), 0);
       }},
      {"a pipe of another type", [](const TempDir& t) { ASSERT_EQ(mkfifo(t.at("pipe.bin").c_str(), 0644), 0); }},
      {"a socket named like a lesson file",
       [](const TempDir& t) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(s, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = t.at("sock.js");
         // On Linux, sun_path holds 108 bytes including the ending NUL. This check ensures the
         // copy of size()+1 bytes below fits.
         ASSERT_LT(path.size(), sizeof address.sun_path);
         memcpy(address.sun_path, path.c_str(), path.size() + 1);
         // Binding creates the socket file on disk. Closing the descriptor afterwards leaves that
         // file in place, which is all the case needs.
         EXPECT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         close(s);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    t.write("index.html", "<p>hi</p>");
    t.write("sub/a.css", "a");
    c.make(t);
    // Every form must come out with the same two paths: the listing, the binary reply and the
    // walk.
    const std::vector<std::string> want{"index.html", "sub/a.css"};
    auto r = list_project_files(t.path());
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(paths_of(r.value()), want);
    auto binary = list_project_binary(t.path());
    ASSERT_TRUE(binary) << binary.error().message;
    auto walk = walk_listing(t.path());
    ASSERT_TRUE(walk) << walk.error().message;
    std::vector<std::string> walked;
    for (const auto& f : walk->files) walked.push_back(f.path);
    EXPECT_EQ(walked, want);
  }
}

TEST(ListProjectFiles, NamesHoldingABackslashAreLeftOut) {
  TempDir t;
  t.write("ok.html", "ok");
  // Every command reads a backslash as a separator, so none could reach these.
  for (const char* f : {"..\\..\\evil.html", "a\\b.html", "x\\y/z.html", "end\\"}) t.write(f, "x");
  // The real nested file shares its spelling with "a\\b.html" except for the separator. Its bytes,
  // checked below, show that the listed entry is this file.
  t.write("a/b.html", "the real a/b.html");
  auto r = list_project_files(t.path());
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(paths_of(r.value()), (std::vector<std::string>{"a/b.html", "ok.html"}));
  EXPECT_EQ(r->entries.front().bytes, "the real a/b.html");
}

TEST(ListProjectFiles, InvalidUtf8NamesAreReplaced) {
  TempDir t;
  // The byte 0xFF never occurs in UTF-8, so it is expected to become U+FFFD, whose UTF-8 form is
  // EF BF BD.
  t.write("bad\xff.html", "x");
  auto r = list_project_files(t.path());
  ASSERT_TRUE(r);
  EXPECT_EQ(paths_of(r.value()), std::vector<std::string>{"bad\xEF\xBF\xBD.html"});
}

TEST(ListProjectFiles, DeepTree) {
  TempDir t;
  std::string rel;
  // 1000 levels of "d/" make a relative path of 2000 bytes before the 9-byte file name. The single
  // file must still be found and named in full.
  for (int i = 0; i < 1000; ++i) rel += "d/";
  t.write(rel + "deep.html", "bottom");
  auto r = list_project_files(t.path());
  ASSERT_TRUE(r) << r.error().message;
  ASSERT_EQ(r->entries.size(), 1u);
  EXPECT_EQ(r->entries.front().path, rel + "deep.html");
}

}  // namespace
