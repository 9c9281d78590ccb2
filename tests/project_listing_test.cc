#include "project_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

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
  EXPECT_EQ(paths_of(r.value()),
            (std::vector<std::string>{"B.html", "a-b.html", "a.html", "a/b.html", "a0.html",
                                      "css/main.css", "index.html", "lesson.html/inner.js",
                                      "photo.JPG", "script.js", "src/app.js", "style.css",
                                      "가.html"}));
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
  ASSERT_EQ(paths_of(r.value()), (std::vector<std::string>{"index.html", "outside/secret.html"}));
  EXPECT_EQ(r->entries.front().bytes, "");
}

TEST(ListProjectFiles, ProjectFolderNameIsNotTested) {
  TempDir t;
  t.write("dist/index.html", "x");
  auto r = list_project_files(t.at("dist"));
  ASSERT_TRUE(r);
  EXPECT_EQ(paths_of(r.value()), std::vector<std::string>{"index.html"});
}

TEST(ListProjectFiles, UnreadableFileFailsTheWholeListing) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  TempDir t;
  t.write("a.html", "a");
  t.write("locked.html", "x");
  chmod(t.at("locked.html").c_str(), 0);
  auto r = list_project_files(t.path());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "파일을 읽을 수 없습니다: Permission denied (os error 13)");
}

TEST(ListProjectFiles, SpecialFilesFailInsteadOfHanging) {
  TempDir t;
  ASSERT_EQ(mkfifo(t.at("pipe.txt").c_str(), 0644), 0);
  mkfifo(t.at("pipe.bin").c_str(), 0644);  // another type: passed over before it is read
  auto r = list_project_files(t.path());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "파일을 읽을 수 없습니다: Invalid argument (os error 22)");
}

TEST(ListProjectFiles, InvalidUtf8NamesAreReplaced) {
  TempDir t;
  t.write("bad\xff.html", "x");
  auto r = list_project_files(t.path());
  ASSERT_TRUE(r);
  EXPECT_EQ(paths_of(r.value()), std::vector<std::string>{"bad\xEF\xBF\xBD.html"});
}

TEST(ListProjectFiles, DeepTree) {
  TempDir t;
  std::string rel;
  for (int i = 0; i < 1000; ++i) rel += "d/";
  t.write(rel + "deep.html", "bottom");
  auto r = list_project_files(t.path());
  ASSERT_TRUE(r) << r.error().message;
  ASSERT_EQ(r->entries.size(), 1u);
  EXPECT_EQ(r->entries.front().path, rel + "deep.html");
}

}  // namespace
