/*
 * Drives the command table end to end through invoke_handler, with a fake app, a temporary folder
 * and a fresh ServerStore for each test. Names must match exactly, bad argument shapes are
 * rejected before any command runs, and each command answers in one of its reply kinds: JSON text,
 * a sealed file of bytes, or a rejection message. The tests chain real commands: a save's answer
 * feeds the next save's expectedVersion, and listings and reads are checked against files that
 * earlier calls wrote.
 */
#include "command_handler.h"

#include <gtest/gtest.h>

#include "file_version.h"
#include "project_files.h"
#include "project_listing.h"
#include "records.h"
#include "support/fake_platform.h"
#include "support/memory_file_bytes.h"
#include "support/temp_dir.h"

namespace {

// The modification time in a save's answer {"size":..,"modified":..,"hash":..}.
long long modified_in(const std::string& json) {
  // The key is 11 characters long, so the number starts right after it; std::stoll reads the
  // digits and stops at the following comma or brace. With no such key the result is -1, which can
  // never match a real time.
  const size_t at = json.find("\"modified\":");
  return at == std::string::npos ? -1 : std::stoll(json.substr(at + 11));
}

// Each test gets its own folder, fake app and store, so no reply, file or held state carries over
// from one test to the next.
struct CommandHandler : ::testing::Test {
  TempDir dir;
  FakeApp app;
  ServerStore store;

  // Every call here sends a JSON payload; a bytes payload needs invoke_handler directly, as at the
  // end of ArgumentExtraction.
  CommandReply call(std::string_view command, std::string_view json) {
    return invoke_handler(command, CommandPayload::json(json), app.handle, store);
  }
  // JSON-quotes a path for building argument text.
  std::string q(const std::string& s) { return "\"" + s + "\""; }
};

// Lookup is exact: a change of case, a stray space, a missing letter or a near name is not handled
// at all, and is not rejected as a bad argument.
TEST_F(CommandHandler, UnknownNamesAreNotHandled) {
  for (const char* name : {"", "List_project_files", "list_project_files ", " open_project_url",
                           "list_project_file", "LIST_PROJECT_FILES", "get_project"}) {
    auto r = call(name, "{}");
    EXPECT_EQ(r.kind, CommandReply::Kind::NotHandled) << name;
  }
  // The byte 0xFF is not UTF-8, so the error text carries the replacement character U+FFFD (EF BF
  // BD) in its place, which keeps the message valid UTF-8.
  EXPECT_EQ(unknown_command_text("x\xff"), "command `x\xEF\xBF\xBD` not found");
}

// Each case is rejected while its arguments are read. Missing keys, wrong types, text that does
// not parse, a lone surrogate escape, a malformed expectedVersion (missing hash, negative size,
// upper-case hex) and base64 that does not decode all fail before any write.
TEST_F(CommandHandler, ArgumentExtraction) {
  const std::string folder = q(dir.path());
  struct Case {
    const char* command;
    std::string args;
    std::string want;  // the rejection text
  } cases[] = {
      {"write_project_file", "{\"folderPath\":" + folder + "}",
       "invalid arguments for command `write_project_file`: the required key `filePath` is missing"},
      {"write_project_file", "{\"folderPath\":" + folder + ",\"filePath\":\"a.html\",\"content\":null}",
       "invalid arguments for command `write_project_file`: the required key `content` must hold a string"},
      {"write_project_file", "{\"folderPath\":1,\"filePath\":2}",
       "invalid arguments for command `write_project_file`: the required key `folderPath` must hold a string"},
      {"list_project_files", "{\"folderPath\":[\"a\"]}",
       "invalid arguments for command `list_project_files`: the required key `folderPath` must hold a string"},
      {"list_project_files", "{\"folderPath\":{}}",
       "invalid arguments for command `list_project_files`: the required key `folderPath` must hold a string"},
      {"list_project_files", "{\"FolderPath\":\"x\"}",
       "invalid arguments for command `list_project_files`: the required key `folderPath` is missing"},
      {"list_project_files", "[]",
       "invalid arguments for command `list_project_files`: the required key `folderPath` is missing"},
      // Text that does not parse names no key.
      {"list_project_files", "not json",
       "invalid arguments for command `list_project_files`: the arguments could not be read as JSON text"},
      {"write_project_file", "{\"folderPath\":" + folder + ",\"filePath\":\"a.html\",\"content\":\"\\ud800\"}",
       "invalid arguments for command `write_project_file`: the arguments could not be read as JSON text"},
      {"list_project_files", "",
       "invalid arguments for command `list_project_files`: the arguments could not be read as JSON text"},
      {"list_project_files", "{\"folderPath\":\"x\"",
       "invalid arguments for command `list_project_files`: the arguments could not be read as JSON text"},
      {"rename_project_file", "{\"folderPath\":\"x\",\"newFilePath\":true}",
       "invalid arguments for command `rename_project_file`: the required key `oldFilePath` is missing"},
      // The optional keys of a save: a shape the page never sends fails the call, and
      // nothing is written.
      {"write_project_file",
       "{\"folderPath\":" + folder + ",\"filePath\":\"a.html\",\"content\":\"\",\"createOnly\":\"yes\"}",
       "invalid arguments for command `write_project_file`: the optional key `createOnly` must hold true or false"},
      {"write_project_file",
       "{\"folderPath\":" + folder + ",\"filePath\":\"a.html\",\"content\":\"\",\"expectedVersion\":\"1\"}",
       "invalid arguments for command `write_project_file`: the optional key `expectedVersion` must hold a file "
       "version {size, modified, hash}"},
      {"write_project_file",
       "{\"folderPath\":" + folder + ",\"filePath\":\"a.html\",\"content\":\"\",\"expectedVersion\":"
       "{\"size\":0,\"modified\":1}}",
       "invalid arguments for command `write_project_file`: the optional key `expectedVersion` must hold a file "
       "version {size, modified, hash}"},
      {"write_project_file",
       "{\"folderPath\":" + folder + ",\"filePath\":\"a.html\",\"content\":\"\",\"expectedVersion\":"
       "{\"size\":-1,\"modified\":1,\"hash\":\"0123456789abcdef\"}}",
       "invalid arguments for command `write_project_file`: the optional key `expectedVersion` must hold a file "
       "version {size, modified, hash}"},
      {"write_project_file",
       "{\"folderPath\":" + folder + ",\"filePath\":\"a.html\",\"content\":\"\",\"expectedVersion\":"
       "{\"size\":0,\"modified\":1,\"hash\":\"0123456789ABCDEF\"}}",
       "invalid arguments for command `write_project_file`: the optional key `expectedVersion` must hold a file "
       "version {size, modified, hash}"},
      {"write_project_file",
       "{\"folderPath\":" + folder + ",\"filePath\":\"a.html\",\"content\":\"\",\"contentEncoding\":\"utf-8\"}",
       "invalid arguments for command `write_project_file`: the optional key `contentEncoding` must hold \"base64\""},
      {"write_project_file",
       "{\"folderPath\":" + folder + ",\"filePath\":\"a.html\",\"content\":\"77u\",\"contentEncoding\":\"base64\"}",
       "invalid arguments for command `write_project_file`: the required key `content` must hold base64 text when "
       "`contentEncoding` is \"base64\""},
      {"create_desktop_project", "{\"projectName\":false}",
       "invalid arguments for command `create_desktop_project`: the required key `projectName` must hold a string"},
      {"list_project_versions", "{}",
       "invalid arguments for command `list_project_versions`: the required key `folderPath` is missing"},
      {"read_project_files", "{\"folderPath\":" + folder + "}",
       "invalid arguments for command `read_project_files`: the required key `filePaths` is missing"},
      {"read_project_files", "{\"folderPath\":" + folder + ",\"filePaths\":\"a.html\"}",
       "invalid arguments for command `read_project_files`: the required key `filePaths` must hold an array of strings"},
      {"read_project_files", "{\"folderPath\":" + folder + ",\"filePaths\":[\"a.html\",1]}",
       "invalid arguments for command `read_project_files`: the required key `filePaths` must hold an array of strings"},
      {"read_project_files", "{\"folderPath\":" + folder + ",\"filePaths\":{\"a.html\":true}}",
       "invalid arguments for command `read_project_files`: the required key `filePaths` must hold an array of strings"},
  };
  // ASSERT stops at the first case that is not rejected, so a later EXPECT does not compare a
  // message from a reply of the wrong kind.
  for (const auto& c : cases) {
    auto r = call(c.command, c.args);
    ASSERT_EQ(r.kind, CommandReply::Kind::Rejected) << c.args;
    EXPECT_EQ(r.message, c.want) << c.args;
  }
  // Several cases name a.html with a valid folder; that the file does not exist shows that none of
  // them reached the write.
  EXPECT_FALSE(exists_no_follow(dir.at("a.html")));

  // A bytes payload has no keys, so even the first required key cannot be taken from it.
  auto bytes = invoke_handler("delete_project_file", CommandPayload::bytes("\x01\x02"), app.handle, store);
  ASSERT_EQ(bytes.kind, CommandReply::Kind::Rejected);
  EXPECT_EQ(bytes.message,
            "invalid arguments for command `delete_project_file`: the required key "
            "`folderPath` cannot be taken from a bytes payload");
}

// The empty name gets past argument extraction and reaches the command, which rejects it with its
// own message rather than the invalid-arguments text.
TEST_F(CommandHandler, EmptyStringIsAValidArgument) {
  auto r = call("create_desktop_project", "{\"projectName\":\"\"}");
  ASSERT_EQ(r.kind, CommandReply::Kind::Rejected);
  EXPECT_EQ(r.message, "프로젝트 이름을 적어 주세요.");
}

TEST_F(CommandHandler, ReplyForms) {
  // Pointing the fake Desktop at the temporary folder keeps create_desktop_project inside the
  // test's folder.
  app.paths.desktop = dir.path();
  // The unknown key "extra" is ignored, and the spaces around the name are trimmed both in the
  // folder created and in the name answered.
  auto created = call("create_desktop_project", "{\"projectName\":\" 우리 반 \",\"extra\":1}");
  ASSERT_EQ(created.kind, CommandReply::Kind::Resolved) << created.json;
  const std::string project = dir.path() + "/오벨린 스쿨 프로젝트/우리 반";
  EXPECT_EQ(created.json, "{\"path\":\"" + project + "\",\"name\":\"우리 반\"}");

  auto wrote = call("write_project_file",
                    "{\"folderPath\":" + q(project) + ",\"filePath\":\"index.html\",\"content\":\"\"}");
  // The rfind with a start of 0 is a starts-with test: the answer opens with the size 0 and ends
  // with the hash of empty content.
  ASSERT_EQ(wrote.kind, CommandReply::Kind::Resolved);
  // The version written, for the page to hand back with its next save.
  EXPECT_EQ(wrote.json.rfind("{\"size\":0,\"modified\":", 0), 0u) << wrote.json;
  EXPECT_NE(wrote.json.find(",\"hash\":\"" + hash_text(content_hash("")) + "\"}"), std::string::npos) << wrote.json;
  call("write_project_file", "{\"folderPath\":" + q(project) +
                                 ",\"filePath\":\"a\\\"b.txt\",\"content\":\"\\u0000\\u00ff\\n가\"}");

  // The listing comes in its binary form: mark, count, sizes, paths, contents.
  auto listed = call("list_project_files", "{\"folderPath\":" + q(project) + "}");
  // A listing answers with a sealed file of bytes and no JSON text, so the page can take it as one
  // buffer.
  ASSERT_EQ(listed.kind, CommandReply::Kind::Bytes) << listed.message;
  EXPECT_TRUE(listed.file.sealed());
  // The length is given explicitly because the text holds NUL bytes; without it the string would
  // end at the first one. 4 + 4 + 2 * 12 + 17 + 7: the mark, the count, twelve bytes of sizes for
  // each of the two files, the two names (7 + 10 characters), then their contents (7 + 0 bytes).
  const std::string form("OVLB\x02\0\0\0"
                         "\x07\0\0\0" "\x07\0\0\0\0\0\0\0"
                         "\x0a\0\0\0" "\0\0\0\0\0\0\0\0"
                         "a\"b.txtindex.html"
                         "\0\xc3\xbf\n\xea\xb0\x80",
                         4 + 4 + 2 * 12 + 17 + 7);
  // Then the two versions, each a time and a hash of eight bytes (listing_reply_test).
  const std::string bytes = bytes_of(listed.file);
  // Only the prefix is compared: the times in the 32 version bytes that follow vary from run to
  // run, so the test checks just their length.
  EXPECT_EQ(bytes.substr(0, form.size()), form);
  EXPECT_EQ(bytes.size(), form.size() + 2 * 16);
  EXPECT_TRUE(listed.json.empty());

  // A folder that does not exist is rejected with the command's message, not answered with an
  // empty listing.
  auto missing = call("list_project_files", "{\"folderPath\":\"/no/such/folder\"}");
  ASSERT_EQ(missing.kind, CommandReply::Kind::Rejected);
  EXPECT_EQ(missing.message, "프로젝트 폴더를 찾을 수 없습니다.");

  // The versions alone, as JSON text; then the bytes of the files named, in the
  // listing's binary form.
  auto versions = call("list_project_versions", "{\"folderPath\":" + q(project) + "}");
  ASSERT_EQ(versions.kind, CommandReply::Kind::Resolved) << versions.message;
  // The versions come in the listing's order, a"b.txt before index.html, and carry no contents.
  EXPECT_EQ(versions.json.rfind("[{\"path\":\"a\\\"b.txt\",\"size\":7,\"modified\":", 0), 0u) << versions.json;
  // The time listed for index.html has to equal the one its save answered, so a version handed
  // back from either source compares equal.
  EXPECT_NE(versions.json.find("},{\"path\":\"index.html\",\"size\":0,\"modified\":" +
                               std::to_string(modified_in(wrote.json)) + "}]"),
            std::string::npos)
      << versions.json;
  // gone.html does not exist, yet the read still succeeds: the count in the reply is 1, and only
  // index.html is carried, with one 16-byte version after it.
  auto read = call("read_project_files", "{\"folderPath\":" + q(project) + ",\"filePaths\":[\"index.html\",\"gone.html\"]}");
  ASSERT_EQ(read.kind, CommandReply::Kind::Bytes) << read.message;
  EXPECT_TRUE(read.file.sealed());
  const std::string one("OVLB\x01\0\0\0" "\x0a\0\0\0" "\0\0\0\0\0\0\0\0" "index.html", 4 + 4 + 12 + 10);
  const std::string read_bytes = bytes_of(read.file);
  EXPECT_EQ(read_bytes.substr(0, one.size()), one);
  EXPECT_EQ(read_bytes.size(), one.size() + 16);
  // Even with no files asked for, an unknown folder is still rejected.
  auto unknown = call("read_project_files", "{\"folderPath\":\"/no/such/folder\",\"filePaths\":[]}");
  ASSERT_EQ(unknown.kind, CommandReply::Kind::Rejected);
  EXPECT_EQ(unknown.message, "프로젝트 폴더를 찾을 수 없습니다.");
}

// The save's conditions reach the command: the version its answer gave lets the next
// save through, a stale one is refused, and createOnly refuses a taken name.
TEST_F(CommandHandler, SaveConditionsThroughTheTable) {
  // Each step depends on the one before it, so the order of these calls is the test.
  const std::string f = q(dir.path());
  auto first = call("write_project_file", "{\"folderPath\":" + f +
                                              ",\"filePath\":\"a.html\",\"content\":\"v1\",\"createOnly\":true}");
  ASSERT_EQ(first.kind, CommandReply::Kind::Resolved) << first.message;
  auto taken = call("write_project_file", "{\"folderPath\":" + f +
                                              ",\"filePath\":\"a.html\",\"content\":\"\",\"createOnly\":true}");
  // createOnly refuses a file that already exists, even when its content is empty.
  EXPECT_EQ(taken.message, "이미 같은 이름의 파일이 있습니다.");
  auto second = call("write_project_file", "{\"folderPath\":" + f +
                                               ",\"filePath\":\"a.html\",\"content\":\"v2\",\"expectedVersion\":" +
                                               first.json + "}");
  ASSERT_EQ(second.kind, CommandReply::Kind::Resolved) << second.message;
  auto stale = call("write_project_file", "{\"folderPath\":" + f +
                                              ",\"filePath\":\"a.html\",\"content\":\"v3\",\"expectedVersion\":" +
                                              first.json + "}");
  // The same version, now outdated by the second save, is refused with kFileChangedOnDisk.
  EXPECT_EQ(stale.message, kFileChangedOnDisk);
  auto unconditional = call("write_project_file", "{\"folderPath\":" + f +
                                                      ",\"filePath\":\"a.html\",\"content\":\"v4\","
                                                      "\"expectedVersion\":null,\"createOnly\":false}");
  EXPECT_EQ(unconditional.kind, CommandReply::Kind::Resolved) << unconditional.message;
  EXPECT_EQ(read_text(dir.at("a.html")), "v4");
}

// A file written back as it came: the bytes that content spells reach the disk as they
// are, and the version answered is of those bytes, so the listing's next version of the
// file is the same.
TEST_F(CommandHandler, SavesBytesSpelledInBase64) {
  // Each case writes the decoded bytes, including BOM and non-UTF-8 content, and the empty base64
  // text, which gives an empty file.
  const std::string f = q(dir.path());
  struct Case {
    const char* file;
    const char* base64;
    std::string bytes;
  } cases[] = {
      {"bom.html", "77u/PHA+7ZGc7IucPC9wPg==", "\xef\xbb\xbf<p>\xed\x91\x9c\xec\x8b\x9c</p>"},
      {"old.html", "PHA+vsiz5zwvcD4=", "<p>\xbe\xc8\xb3\xe7</p>"},
      {"empty.css", "", ""},
  };
  for (const auto& c : cases) {
    auto wrote = call("write_project_file", "{\"folderPath\":" + f + ",\"filePath\":" + q(c.file) +
                                                ",\"content\":" + q(c.base64) + ",\"contentEncoding\":\"base64\"}");
    ASSERT_EQ(wrote.kind, CommandReply::Kind::Resolved) << c.file << ": " << wrote.message;
    EXPECT_EQ(read_text(dir.at(c.file)), c.bytes) << c.file;
    // Size and hash in the answer are of the decoded bytes, not of the base64 text sent.
    EXPECT_NE(wrote.json.find("{\"size\":" + std::to_string(c.bytes.size()) + ","), std::string::npos) << wrote.json;
    EXPECT_NE(wrote.json.find(",\"hash\":\"" + hash_text(content_hash(c.bytes)) + "\"}"), std::string::npos)
        << c.file << ": " << wrote.json;
  }
  // The conditions hold for bytes as for text: the answer lets the next save through.
  auto first = call("write_project_file", "{\"folderPath\":" + f +
                                              ",\"filePath\":\"old.html\",\"content\":\"vsiz5w==\","
                                              "\"contentEncoding\":\"base64\"}");
  ASSERT_EQ(first.kind, CommandReply::Kind::Resolved) << first.message;
  auto next = call("write_project_file", "{\"folderPath\":" + f +
                                             ",\"filePath\":\"old.html\",\"content\":\"vsiz5w==\","
                                             "\"contentEncoding\":null,\"expectedVersion\":" + first.json + "}");
  ASSERT_EQ(next.kind, CommandReply::Kind::Resolved) << next.message;
  // Without the encoding the same content is text.
  EXPECT_EQ(read_text(dir.at("old.html")), "vsiz5w==");
  auto taken = call("write_project_file", "{\"folderPath\":" + f +
                                              ",\"filePath\":\"old.html\",\"content\":\"AA==\","
                                              "\"contentEncoding\":\"base64\",\"createOnly\":true}");
  // The refusal leaves the file as it was; the base64 sent is never written.
  EXPECT_EQ(taken.message, "이미 같은 이름의 파일이 있습니다.");
  EXPECT_EQ(read_text(dir.at("old.html")), "vsiz5w==");
}

TEST_F(CommandHandler, ControlCharactersInNamesAreEscaped) {
  dir.write("line\nbreak\x01.html", "");
  auto listing = list_project_files(dir.path());
  ASSERT_TRUE(listing);
  EXPECT_EQ(to_json(listing.value()), "[{\"path\":\"line\\nbreak\\u0001.html\",\"bytes\":[]}]");
  // The binary form carries the name as it is.
  auto listed = call("list_project_files", "{\"folderPath\":" + q(dir.path()) + "}");
  ASSERT_EQ(listed.kind, CommandReply::Kind::Bytes);
  EXPECT_NE(bytes_of(listed.file).find("line\nbreak\x01.html"), std::string::npos);
}

// The rename moves the file into a subfolder b that did not exist before; rename and delete both
// answer the JSON text null. A second delete of the same file is rejected, since the file is gone.
TEST_F(CommandHandler, RenameAndDeleteThroughTheTable) {
  dir.write("a.html", "x");
  const std::string f = q(dir.path());
  auto renamed = call("rename_project_file",
                      "{\"folderPath\":" + f + ",\"oldFilePath\":\"a.html\",\"newFilePath\":\"b/a.html\"}");
  EXPECT_EQ(renamed.json, "null");
  auto deleted = call("delete_project_file", "{\"folderPath\":" + f + ",\"filePath\":\"b/a.html\"}");
  EXPECT_EQ(deleted.json, "null");
  auto again = call("delete_project_file", "{\"folderPath\":" + f + ",\"filePath\":\"b/a.html\"}");
  EXPECT_EQ(again.message, "삭제할 파일을 찾을 수 없습니다.");
}

}  // namespace
