// The page's mirror of its unsaved text, through the command interface as the page
// calls it.
#include "command_handler.h"

#include <gtest/gtest.h>

#include "drafts.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

struct KeepProjectDrafts : ::testing::Test {
  TempDir dir;
  FakeApp app;
  DraftStore drafts;
  ServerStore store;

  void SetUp() override {
    ASSERT_TRUE(drafts.open(dir.at("data/drafts.json")));
    app.handle.drafts = &drafts;
  }
  CommandReply call(std::string_view json) {
    return invoke_handler("keep_project_drafts", CommandPayload::json(json), app.handle, store);
  }
};

TEST_F(KeepProjectDrafts, PutsAndDropsAndAnswersWithTheProjectsDrafts) {
  struct Step {
    const char* args;
    const char* reply;
  } steps[] = {
      {R"({"folderPath":"/p","changes":{}})", "[]"},
      {R"({"folderPath":"/p","changes":{"index.html":{"content":"<p>한글</p>","base":"b1"},"a.js":{"content":"x","base":""}}})",
       R"([{"filePath":"a.js","content":"x","base":""},{"filePath":"index.html","content":"<p>한글</p>","base":"b1"}])"},
      {R"({"folderPath":"/other","changes":{"index.html":{"content":"o","base":""}}})",
       R"([{"filePath":"index.html","content":"o","base":""}])"},
      // A saved file's draft goes; a second drop of it is no error.
      {R"({"folderPath":"/p","changes":{"a.js":null,"gone.css":null}})",
       R"([{"filePath":"index.html","content":"<p>한글</p>","base":"b1"}])"},
  };
  for (const auto& s : steps) {
    auto r = call(s.args);
    ASSERT_EQ(r.kind, CommandReply::Kind::Resolved) << s.args << ": " << r.message;
    EXPECT_EQ(r.json, s.reply) << s.args;
  }
  // Kept in the drafts file too, for the next start.
  DraftStore again;
  ASSERT_TRUE(again.open(dir.at("data/drafts.json")));
  EXPECT_EQ(again.all().size(), 2u);
}

// A change that cannot be kept (a draft too large) is said, and the others of the call
// are kept all the same, before it and after it.
TEST_F(KeepProjectDrafts, AChangeThatFailsStopsNoOtherOfTheCall) {
  DraftStore small(DraftLimits{.file_bytes = 1000});
  ASSERT_TRUE(small.open(dir.at("small/drafts.json")));
  app.handle.drafts = &small;
  const std::string big(1000, 'x');
  auto r = call(R"({"folderPath":"/p","changes":{"a.html":{"content":"A","base":""},"big.html":{"content":")" + big +
                R"(","base":""},"c.html":{"content":"C","base":""}}})");
  ASSERT_EQ(r.kind, CommandReply::Kind::Rejected);
  EXPECT_EQ(r.message, "저장하지 않은 내용이 너무 커서 따로 보관할 수 없습니다(1MB까지): big.html");
  DraftStore again;
  ASSERT_TRUE(again.open(dir.at("small/drafts.json")));
  std::vector<std::string> kept;
  for (const Draft& d : again.all()) kept.push_back(d.path + "=" + d.text);
  EXPECT_EQ(kept, (std::vector<std::string>{"a.html=A", "c.html=C"}));
}

TEST_F(KeepProjectDrafts, ABadChangeRefusesTheWholeCall) {
  const char* cases[] = {
      R"({"folderPath":"/p","changes":{"a.html":{"content":"x","base":""},"b.html":"text"}})",
      R"({"folderPath":"/p","changes":{"a.html":{"content":"x","base":""},"b.html":{"content":1,"base":""}}})",
      R"({"folderPath":"/p","changes":{"a.html":{"content":"x","base":""},"b.html":{"content":"y"}}})",
  };
  for (const char* args : cases) {
    auto r = call(args);
    ASSERT_EQ(r.kind, CommandReply::Kind::Rejected) << args;
    EXPECT_EQ(r.message,
              "invalid arguments for command `keep_project_drafts`: the key `changes` must map file "
              "paths to {content, base} or null")
        << args;
  }
  auto not_object = call(R"({"folderPath":"/p","changes":[]})");
  EXPECT_EQ(not_object.message,
            "invalid arguments for command `keep_project_drafts`: the required key `changes` must hold "
            "an object");
  EXPECT_TRUE(drafts.all().empty());
}

}  // namespace
