/*
 * Tests that the stream made by scheme_body_stream over a GBytes gives back every byte in order.
 * It reads in two ways, blocking and with asynchronous reads on a main loop. Each read may give at
 * most the smaller of the stream's piece size and the 8192 bytes asked per read. stream_over
 * builds the stream, and read_blocking and read_async record both the bytes and each read's size
 * for the checks.
 */
#include "scheme_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What WebKit asks for per read.
constexpr gsize kAsked = 8192;

std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  // Each byte depends on its position, so a piece that is dropped, repeated or out of order
  // changes the string compared at the end.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
  return bytes;
}

GInputStream* stream_over(const std::string& bytes, gsize piece) {
  GBytes* held = g_bytes_new(bytes.data(), bytes.size());
  GInputStream* stream = scheme_body_stream(held, piece);
  g_bytes_unref(held);  // the stream keeps its own reference, read after this
  return stream;
}

struct Read {
  std::string bytes;
  std::vector<gssize> pieces;
};

Read read_blocking(GInputStream* stream) {
  Read out;
  char buffer[kAsked];
  for (;;) {
    const gssize n = g_input_stream_read(stream, buffer, kAsked, nullptr, nullptr);
    // Zero is the end of the stream; an error (negative) also ends the loop, and the shortened
    // bytes then fail the comparison.
    if (n <= 0) break;
    out.pieces.push_back(n);
    out.bytes.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

// The way WebKit reads: one asynchronous read after another, from the main loop.
Read read_async(GInputStream* stream) {
  struct State {
    GInputStream* stream;
    GMainLoop* loop;
    char buffer[kAsked];
    Read out;
  } state{stream, g_main_loop_new(nullptr, FALSE), {}, {}};
  struct Next {
    static void ask(State* s) {
      g_input_stream_read_async(s->stream, s->buffer, kAsked, G_PRIORITY_DEFAULT, nullptr, done, s);
    }
    static void done(GObject*, GAsyncResult* result, gpointer data) {
      auto* s = static_cast<State*>(data);
      const gssize n = g_input_stream_read_finish(s->stream, result, nullptr);
      if (n <= 0) {
        g_main_loop_quit(s->loop);
        return;
      }
      s->out.pieces.push_back(n);
      s->out.bytes.append(s->buffer, static_cast<size_t>(n));
      // The next read starts only from the finished one's callback, so at most one read is ever
      // pending.
      ask(s);
    }
  };
  Next::ask(&state);
  g_main_loop_run(state.loop);
  g_main_loop_unref(state.loop);
  return state.out;
}

TEST(SchemeStream, GivesEveryByteInPiecesNoLargerThanItsOwn) {
  const struct {
    size_t size;
    gsize piece;
  } cases[] = {
      {0, kSchemeReadPiece},
      {1, kSchemeReadPiece},
      {kSchemeReadPiece - 1, kSchemeReadPiece},
      {kSchemeReadPiece, kSchemeReadPiece},
      {kSchemeReadPiece + 1, kSchemeReadPiece},
      {3 * kAsked + 7, kSchemeReadPiece},
      {size_t{1} << 20, kSchemeReadPiece},
      {1000, 1},
      {20000, kAsked * 2},  // a piece larger than what is asked gives what is asked
  };
  for (const auto& c : cases) {
    const std::string bytes = pattern(c.size);
    for (const bool async : {false, true}) {
      GInputStream* stream = stream_over(bytes, c.piece);
      // A fresh stream is made for each way of reading, since a stream that has been read to its
      // end gives nothing more.
      const Read got = async ? read_async(stream) : read_blocking(stream);
      g_object_unref(stream);
      const std::string what =
          std::to_string(c.size) + " bytes, piece " + std::to_string(c.piece) + (async ? ", async" : ", blocking");
      EXPECT_EQ(got.bytes, bytes) << what;
      // For example, a piece of 1 allows 1 byte per read, while a piece of 16384 (kAsked * 2) is
      // capped at the 8192 asked.
      const gsize most = std::min(c.piece, kAsked);
      for (const gssize n : got.pieces) EXPECT_LE(static_cast<gsize>(n), most) << what;
      // Whole pieces until the last: the stream never gives less than it has.
      for (size_t i = 0; i + 1 < got.pieces.size(); ++i) {
        EXPECT_EQ(static_cast<gsize>(got.pieces[i]), most) << what << ", read " << i;
      }
    }
  }
}

}  // namespace
