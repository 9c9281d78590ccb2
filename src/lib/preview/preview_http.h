// The preview server's answers: one status line, six fixed headers, the body, and then
// the connection is closed. An answer is sent in steps, as far as the socket takes it
// each time, so that one thread can have many answers on their way at once. Send
// errors end the answer silently: a browser that went away needs no answer, and
// nothing is reported anywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "preview/preview_file.h"
#include "preview/preview_socket.h"

// Whether the body follows the head. A HEAD request gets the GET answer's status line
// and headers, Content-Length included, and no body.
enum class BodyMode { Send, Omit };

// The status's phrase in the program's table (http_reasons.h); a status outside it is
// "Internal Server Error".
std::string_view reason_phrase(uint16_t status);

// The head of an answer, ending with the empty line.
std::string http_response_head(uint16_t status, std::string_view content_type,
                               uint64_t content_length);

// One answer on its way out. The bytes on the wire are the head and then the body,
// exactly as if both were written whole in one go.
class HttpAnswer {
 public:
  HttpAnswer() = default;

  // An answer whose body is held in memory.
  static HttpAnswer with_body(uint16_t status, std::string_view content_type, std::string body,
                              BodyMode mode = BodyMode::Send);

  // A 200 answer whose body is the open file, sent from it in pieces as the socket
  // takes them, so that a large file (a video) is never held in memory; a small one is
  // read whole behind the head. Its first byte is read before the answer is made: a file
  // that cannot be read at all answers 500 with `unreadable_text`. A file that cannot
  // be read further part-way, or that shrank, ends the answer early: the connection is
  // closed short of the announced length, which the browser sees as a broken transfer.
  static HttpAnswer with_file(std::string_view content_type, ServedFile file, BodyMode mode,
                              std::string_view unreadable_text);

  // Sends as much as the socket takes now, without waiting. *moved is the number of
  // bytes it took. Returns 0, EAGAIN when the socket took nothing, or the errno value
  // that ends the answer (a failed send, a failed read of the file).
  int send_some(const Socket& connection, size_t* moved);

  bool finished() const { return pending_.empty() && file_left_ == 0; }

 private:
  // Bytes ready to go: the head, then for an answer held in memory its body, or what
  // was read of a small file.
  std::string pending_;
  size_t pending_sent_ = 0;
  ServedFile file_;
  uint64_t file_offset_ = 0;
  uint64_t file_left_ = 0;  // bytes of the file still to send after pending_
  bool streaming_ = false;  // uncorked: the file takes more than one turn
};
