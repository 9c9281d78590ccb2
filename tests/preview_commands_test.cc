// The three preview commands through the command handler: argument taking and the
// JSON form of their replies.
#include <gtest/gtest.h>

#include "command_handler.h"
#include "support/fake_platform.h"
#include "support/loopback_http.h"
#include "support/temp_dir.h"

namespace {

// The port of an address "http://localhost:<port>/...".
uint16_t port_in(const std::string& url) {
  constexpr size_t kAfterHost = sizeof "http://localhost:" - 1;
  return static_cast<uint16_t>(std::stoi(url.substr(kAfterHost, url.find('/', kAfterHost) - kAfterHost)));
}

// FakeApp records each opened address in app.urls instead of opening it. store keeps the running
// server between calls, so stop acts on what start began.
struct PreviewCommands : ::testing::Test {
  TempDir dir;
  FakeApp app;
  ServerStore store;

  // Stops any server a test left running, so its port is not left open for the next test.
  void TearDown() override { call("stop_project_server", "{}"); }
  CommandReply call(std::string_view command, std::string_view json) {
    return invoke_handler(command, CommandPayload::json(json), app.handle, store);
  }
};

TEST_F(PreviewCommands, StartRepliesWithServerInfo) {
  dir.write("내 \"작품\"/index.html", "x");
  // The folder name holds Korean text and quotes. It goes in JSON-escaped and must come back
  // escaped the same way in folderName.
  auto r = call("start_project_server", "{\"folderPath\":\"" + dir.path() + "/내 \\\"작품\\\"\"}");
  ASSERT_EQ(r.kind, CommandReply::Kind::Resolved) << r.json;
  // A successful start opens exactly one address, and the port is read back from it because the
  // test does not choose one.
  ASSERT_EQ(app.urls.opened.size(), 1u);
  const std::string url = app.urls.opened[0];
  const std::string port = std::to_string(port_in(url));
  EXPECT_EQ(url, "http://localhost:" + port + "/index.html");
  EXPECT_EQ(r.json, "{\"url\":\"" + url + "\",\"port\":" + port + ",\"folderName\":\"내 \\\"작품\\\"\"}");
  EXPECT_TRUE(accepts_connections(port_in(url)));
}

TEST_F(PreviewCommands, StartFailuresAndArguments) {
  // A payload without folderPath is refused as bad arguments before any folder is looked at.
  auto missing_key = call("start_project_server", "{\"folder\":\"x\"}");
  EXPECT_EQ(missing_key.message,
            "invalid arguments for command `start_project_server`: the required key `folderPath` is missing");
  // The folder exists but holds no index.html, so the start is rejected with that message.
  auto no_index = call("start_project_server", "{\"folderPath\":\"" + dir.path() + "\"}");
  EXPECT_EQ(no_index.kind, CommandReply::Kind::Rejected);
  EXPECT_EQ(no_index.message, "선택한 폴더 안에 index.html 파일이 없습니다.");
}

TEST_F(PreviewCommands, StopTakesNothingFromThePage) {
  dir.write("index.html");
  const std::string start_args = "{\"folderPath\":\"" + dir.path() + "\"}";
  // Stop ignores its payload: an empty object, wrong keys, text that is not JSON and raw bytes
  // each get "null" back.
  for (auto payload : {CommandPayload::json("{}"), CommandPayload::json("{\"folderPath\":1,\"x\":[]}"),
                       CommandPayload::json("not json"), CommandPayload::bytes("\x00\x01")}) {
    // A server of its own for each payload, so that each one is seen to stop it.
    ASSERT_EQ(call("start_project_server", start_args).kind, CommandReply::Kind::Resolved);
    const uint16_t port = port_in(app.urls.opened.back());
    ASSERT_TRUE(accepts_connections(port));
    auto r = invoke_handler("stop_project_server", payload, app.handle, store);
    EXPECT_EQ(r.kind, CommandReply::Kind::Resolved);
    EXPECT_EQ(r.json, "null");
    EXPECT_TRUE(stops_accepting(port)) << "port " << port;
  }
}

TEST_F(PreviewCommands, OpenProjectUrl) {
  // The space is not refused: the rule checks only for loopback http with a port, and the address
  // reaches the opener unchanged.
  auto opened = call("open_project_url", "{\"url\":\"http://localhost:8080/a b\"}");
  EXPECT_EQ(opened.json, "null");
  EXPECT_EQ(app.urls.opened, std::vector<std::string>{"http://localhost:8080/a b"});
  auto refused = call("open_project_url", "{\"url\":\"https://example.com/\"}");
  EXPECT_EQ(refused.kind, CommandReply::Kind::Rejected);
  EXPECT_EQ(refused.message, "오벨린 스쿨이 연 localhost 주소만 열 수 있습니다.");
  // A number where the url string belongs is refused as bad arguments, not as a refused address.
  auto not_string = call("open_project_url", "{\"url\":8080}");
  EXPECT_EQ(not_string.message,
            "invalid arguments for command `open_project_url`: the required key `url` must hold a string");
}

}  // namespace
