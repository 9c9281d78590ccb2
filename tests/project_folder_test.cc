/*
 * Tests for finding a project folder and for turning a pupil's relative path into an absolute path
 * inside it. Each test feeds inputs to find_project_folder or resolve_project_file and compares
 * the returned path, or the exact error text. The four message constants let each refusal be
 * matched by its wording. Together the tests fix the order of the checks: the folder first, then
 * the shape of the path, then the file kind, then each step on disk.
 */
#include "project_folder.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

// Compared by exact text, so any change of wording in the code under test must be made here too.
const std::string kNotFound = "프로젝트 폴더를 찾을 수 없습니다.";
const std::string kOutside = "프로젝트 폴더 밖의 파일은 사용할 수 없습니다.";
const std::string kWebOnly = "수업용 웹 파일만 만들거나 저장할 수 있습니다.";
const std::string kLink = "바로가기나 심볼릭 링크 파일은 사용할 수 없습니다.";

TEST(FindProjectFolder, RefusesWhatIsNotAnExistingFolder) {
  TempDir t;
  t.write("file.html");
  // The last candidate has an embedded NUL after the real folder path, and it must be refused as
  // not found rather than cut short at the NUL; the empty string and a plain file are refused the
  // same way.
  for (std::string bad : {t.at("file.html"), t.at("missing"), std::string(), t.path() + '\0' + "x"}) {
    auto r = find_project_folder(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().message, kNotFound);
  }
}

TEST(FindProjectFolder, GivesTheCanonicalTargetOfALink) {
  TempDir t;
  t.mkdir("real/project");
  t.symlink(t.at("real/project"), "shortcut");
  // Both the trailing slash and the link must disappear: the answer is the canonical path of the
  // real folder, not the spelling that was given.
  auto r = find_project_folder(t.at("shortcut") + "/");
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r.value(), t.at("real/project"));
}

TEST(ResolveProjectFile, RefusesPathsThatLeaveTheFolderOrAreNotLessonFiles) {
  TempDir t;
  // A rooted, drive-prefixed, UNC-style or parent-going path gets kOutside, and so do
  // "./index.html" and the empty path, although neither leaves the folder. A path with an ignored
  // component or a type that is not a web file gets kWebOnly instead.
  const std::pair<std::string, std::string> cases[] = {
      {"/index.html", kOutside},   {"\\index.html", kOutside},  {"C:\\x.html", kOutside},
      {"C:x.html", kOutside},      {"../x.html", kOutside},     {"a/../../x.html", kOutside},
      {"./index.html", kOutside},  {"", kOutside},              {"//host/share/x.html", kOutside},
      {".env", kWebOnly},          {".vscode/settings.json", kWebOnly},
      {"node_modules/x.js", kWebOnly}, {"Dist/app.js", kWebOnly}, {"notes.docx", kWebOnly},
      {"README", kWebOnly},        {"a/.git/x.html", kWebOnly},
  };
  for (const auto& [file, want] : cases) {
    auto r = resolve_project_file(t.path(), file);
    ASSERT_FALSE(r) << file;
    EXPECT_EQ(r.error().message, want) << file;
  }
}

TEST(ResolveProjectFile, FolderErrorComesFirst) {
  // The folder does not exist and the path also leaves it; only kNotFound is expected, so the
  // folder is checked before the path.
  auto r = resolve_project_file("/nonexistent/ovelin", "../x.html");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, kNotFound);
}

TEST(ResolveProjectFile, JoinsPlainComponentsAndKeepsTheirSpelling) {
  TempDir t;
  t.write("Sub/Page.html");
  // Inner "." parts, doubled slashes and backslashes are normalised away, while letter case and a
  // colon inside a name are kept. "img/new.png" does not exist on disk, so a result does not need
  // the file to be there.
  const std::pair<const char*, const char*> cases[] = {
      {"a/./b.html", "a/b.html"},  {"a//b.html", "a/b.html"},   {"sub\\page.html", "sub/page.html"},
      {"img/new.png", "img/new.png"}, {"Sub/Page.html", "Sub/Page.html"}, {"x/a:b.css", "x/a:b.css"},
      {"src/app.js", "src/app.js"},
  };
  for (const auto& [file, rel] : cases) {
    auto r = resolve_project_file(t.path(), file);
    ASSERT_TRUE(r) << file << ": " << r.error().message;
    EXPECT_EQ(r.value(), t.at(rel));
  }
}

TEST(ResolveProjectFile, RefusesEveryLinkStepInsideTheProject) {
  TempDir t;
  t.mkdir("p/real");
  t.mkdir("outside");
  t.write("p/real/page.html");
  t.symlink(t.at("p/real"), "p/lib");        // folder link inside
  t.symlink(t.at("outside"), "p/shared");    // folder link outside
  t.symlink("real/page.html", "p/index.html");  // file link
  t.symlink("missing.html", "p/dangling.html");
  // Every link is refused with kLink, whether it points inside the project, outside it, at a file
  // or at nothing, and whether it is the last name or a folder on the way.
  for (const char* file : {"lib/util.js", "shared/x.html", "index.html", "dangling.html"}) {
    auto r = resolve_project_file(t.at("p"), file);
    ASSERT_FALSE(r) << file;
    EXPECT_EQ(r.error().message, kLink) << file;
  }
}

TEST(ResolveProjectFile, ReportsAStepThatCannotBeChecked) {
  TempDir t;
  // A 300-byte name is longer than the 255-byte limit per name on common Linux file systems, so
  // checking that step fails with ENAMETOOLONG, and the system text and code appear in the
  // message.
  const std::string long_name(300, 'a');
  auto r = resolve_project_file(t.path(), long_name + ".html");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "파일 경로를 확인할 수 없습니다: File name too long (os error 36)");

  // The explicit length of 8 keeps the embedded NUL in the string; a NUL inside a name is expected
  // to give EINVAL.
  r = resolve_project_file(t.path(), std::string("a\0b.html", 8));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "파일 경로를 확인할 수 없습니다: Invalid argument (os error 22)");
}

}  // namespace
