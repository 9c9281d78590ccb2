#include "drafts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

std::vector<std::string> paths_of(const std::vector<Draft>& drafts) {
  std::vector<std::string> out;
  for (const Draft& d : drafts) out.push_back(d.root + "|" + d.path + "|" + d.text);
  return out;
}

size_t entries_in(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    (void)e;
    ++n;
  }
  return n;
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
    ASSERT_TRUE(store.drop("/p/a", "css/style.css"));
    ASSERT_TRUE(store.drop("/p/a", "never.html"));  // no draft: no error
    EXPECT_EQ(paths_of(store.for_root("/p/a")),
              (std::vector<std::string>{"/p/a|index.html|<p>둘째</p>"}));
  }
  DraftStore again;
  ASSERT_TRUE(again.open(file));
  EXPECT_EQ(paths_of(again.all()),
            (std::vector<std::string>{"/p/a|index.html|<p>둘째</p>", "/p/b|index.html|b"}));
  EXPECT_TRUE(again.for_root("/p").empty());  // a root is matched whole, not by prefix
  // Only the drafts file is left in the folder: no temporary file of a rewrite.
  EXPECT_EQ(entries_in(t.at("data/app")), 1u);
}

TEST(DraftStore, AnUnreadableFileStartsEmptyAndIsReplacedByTheNextChange) {
  struct Case {
    const char* name;
    const char* content;
  } cases[] = {
      {"not JSON", "{\"drafts\": [ cut off"},
      {"no list", "{\"drafts\": 3}"},
      {"a field missing", "{\"drafts\": [{\"root\": \"/p\", \"path\": \"a.html\"}]}"},
      {"a field of another type", "{\"drafts\": [{\"root\": \"/p\", \"path\": 1, \"text\": \"\"}]}"},
  };
  for (const auto& c : cases) {
    TempDir t;
    const std::string file = t.write("drafts.json", c.content);
    DraftStore store;
    EXPECT_FALSE(store.open(file)) << c.name;
    EXPECT_TRUE(store.all().empty()) << c.name;
    ASSERT_TRUE(store.put("/p", "a.html", "x")) << c.name;
    DraftStore again;
    ASSERT_TRUE(again.open(file)) << c.name;
    EXPECT_EQ(paths_of(again.all()), (std::vector<std::string>{"/p|a.html|x"})) << c.name;
  }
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
