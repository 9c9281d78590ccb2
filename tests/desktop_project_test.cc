/*
 * Tests for creating a project folder on the desktop, at desktop/kRoot/name. The fixture points
 * the fake platform's desktop at a fresh temporary folder, so each test starts with no root
 * folder. The tests check that the name is trimmed, that name rules are checked in a fixed order
 * with one message each, and that names already taken are refused. They also cover a desktop whose
 * location cannot be found and a desktop that does not exist yet.
 */
#include "desktop_project.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

const std::string kRoot = "오벨린 스쿨 프로젝트";

// Used to test the length limit, which does not count bytes: 41 copies of "가" (123 bytes) are
// refused, while 40 emoji (160 bytes) are accepted.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct DesktopProject : ::testing::Test {
  TempDir desktop;
  FakeApp app;
  void SetUp() override { app.paths.desktop = desktop.path(); }
};

TEST_F(DesktopProject, CreatesTheFolderUnderTheTrimmedName) {
  // Tab, space, ideographic space and newline are all trimmed from the ends, while spaces inside
  // the name stay.
  auto r = create_desktop_project(app.handle, "\t 우리 반 소개\u3000\n");
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->name, "우리 반 소개");
  EXPECT_EQ(r->path, desktop.path() + "/" + kRoot + "/우리 반 소개");
  EXPECT_TRUE(exists_no_follow(r->path));

  auto second = create_desktop_project(app.handle, "a.b.c");
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(second->path, desktop.path() + "/" + kRoot + "/a.b.c");
}

TEST_F(DesktopProject, NameRulesInTheirOrder) {
  const std::string step2 = "프로젝트 이름을 적어 주세요.";
  const std::string step3 = "프로젝트 이름은 40글자보다 짧게 적어 주세요.";
  const std::string step4 = "점으로 시작하거나 점·빈칸으로 끝나는 이름은 사용할 수 없습니다.";
  const std::string step5 = "폴더 이름에 사용할 수 없는 기호가 들어 있습니다.";
  const std::string step6 = "컴퓨터에서 사용할 수 없는 폴더 이름입니다. 다른 이름을 적어 주세요.";
  // Each name gets only the message of the first rule it breaks. For example, ".con" gets step4
  // and "con?" gets step5, not the reserved-name message step6.
  const std::pair<std::string, std::string> cases[] = {
      {"", step2},
      {" \t\u3000\u2028 ", step2},
      {repeat("가", 41), step3},
      {".hidden", step4},
      {"project.", step4},
      {"my.project.", step4},
      {".con", step4},
      {"a/b", step5},
      {"a:b", step5},
      {"what?", step5},
      {"tab\tinside", step5},
      {"a\u0085b", step5},
      {"del\x7f", step5},
      {"con?", step5},
      {"CON", step6},
      {"nul.html", step6},
      {"lpt9", step6},
      {"Aux.html.bak", step6},
      {"COM3.backup", step6},
  };
  for (const auto& [name, want] : cases) {
    auto r = create_desktop_project(app.handle, name);
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(r.error().message, want) << name;
  }
  // Nothing was touched by a refused name.
  EXPECT_FALSE(exists_no_follow(desktop.at(kRoot)));
}

TEST_F(DesktopProject, AcceptedNames) {
  // "com0", "lpt10", "console" and "con x" are close to reserved device names but are not
  // reserved, so they must be accepted.
  for (std::string name : {repeat("가", 40), repeat("😀", 40), std::string("com0"),
                           std::string("lpt10"), std::string("console"), std::string("con x")}) {
    auto r = create_desktop_project(app.handle, name);
    ASSERT_TRUE(r) << name << ": " << r.error().message;
    EXPECT_EQ(r->name, name);
  }
}

TEST_F(DesktopProject, ATakenNameChangesNothing) {
  desktop.mkdir(kRoot + "/있는 폴더");
  desktop.write(kRoot + "/file.html", "keep");
  // A dangling link still counts as taken, so the check that a name exists must not follow links.
  desktop.symlink("nowhere", kRoot + "/dangling");
  for (std::string name : {"있는 폴더", " file.html ", "dangling"}) {
    auto r = create_desktop_project(app.handle, name);
    ASSERT_FALSE(r) << name;
    std::string trimmed = name == " file.html " ? "file.html" : name;
    EXPECT_EQ(r.error().message,
              "\"" + trimmed + "\" 폴더가 이미 있습니다. 다른 프로젝트 이름을 정해 주세요.");
  }
  EXPECT_EQ(read_text(desktop.at(kRoot + "/file.html")), "keep");
}

TEST_F(DesktopProject, DesktopAndRootFolderFailures) {
  app.paths.desktop.clear();
  app.paths.error = "XDG_DESKTOP_DIR is not set";
  auto r = create_desktop_project(app.handle, "수업");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "바탕화면 위치를 찾을 수 없습니다: XDG_DESKTOP_DIR is not set");

  app.paths.desktop = desktop.path();
  // A file in the root folder's place makes folder creation fail with the system's "File exists"
  // error text.
  desktop.write(kRoot, "a file where the root folder belongs");
  r = create_desktop_project(app.handle, "수업");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message,
            "바탕화면에 오벨린 스쿨 프로젝트 폴더를 만들 수 없습니다: File exists (os error 17)");
}

TEST_F(DesktopProject, MissingDesktopIsCreatedWithItsParents) {
  // Neither "home" nor "Desktop" exists here, so both must be created before the project folder.
  app.paths.desktop = desktop.at("home/Desktop");
  auto r = create_desktop_project(app.handle, "새 프로젝트");
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_TRUE(exists_no_follow(desktop.at("home/Desktop/" + kRoot + "/새 프로젝트")));
}

}  // namespace
