// The preview server's answers on their way out, over a real socket.
#include "preview/preview_http.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

// A reader on loopback can empty the socket as fast as the kernel fills it, so the
// socket's buffer alone would not end a turn: each turn sends a share of the file and
// no more, and the other connections get theirs in between. Shown with a socket whose
// buffer takes the whole file at once.
TEST(HttpAnswer, OneTurnSendsAShareOfALargeFileEvenWhereTheSocketTakesItAll) {
  TempDir t;
  constexpr size_t kFile = size_t{64} << 20;
  ASSERT_EQ(::truncate(t.write("big.webm").c_str(), static_cast<off_t>(kFile)), 0);
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  Socket sending(ends[0]);
  Socket receiving(ends[1]);
  int room = static_cast<int>(kFile * 2);
  if (::setsockopt(sending.fd(), SOL_SOCKET, SO_SNDBUFFORCE, &room, sizeof room) != 0 ||
      ::setsockopt(receiving.fd(), SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) != 0) {
    GTEST_SKIP() << "a socket buffer past the system's limit needs CAP_NET_ADMIN";
  }
  ASSERT_EQ(set_nonblocking(sending), 0);
  ServedFile file;
  ASSERT_EQ(file.open_below(t.path(), "big.webm"), 0);
  HttpAnswer answer = HttpAnswer::with_file("video/webm", std::move(file), BodyMode::Send, "unreadable");
  size_t total = 0;
  size_t turns = 0;
  size_t largest = 0;
  while (!answer.finished() && turns < 1000) {
    size_t moved = 0;
    ASSERT_EQ(answer.send_some(sending, &moved), 0);
    ASSERT_GT(moved, 0u);
    total += moved;
    largest = std::max(largest, moved);
    ++turns;
  }
  EXPECT_TRUE(answer.finished());
  EXPECT_GT(total, kFile);  // the head and the whole file
  EXPECT_GE(turns, 4u);
  EXPECT_LE(largest, kFile / 4);
}

}  // namespace
