// Answering one request of the preview server: the request line is mapped to a file
// inside the project folder, and anything outside it, hidden by the project file rules
// or not a lesson web file is refused. Request headers and bodies are never used.
// Threading: runs on the preview thread only; reads the root and the file system and
// shares nothing with the commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "preview_file.h"
#include "preview_socket.h"

// The size of the one read of a request.
inline constexpr size_t REQUEST_BUFFER_SIZE = 4096;

// Answers one request on an accepted connection and closes it. The connection is read
// once, at most REQUEST_BUFFER_SIZE bytes, and only its request line is used; a
// connection that closes or fails before sending anything is closed without an answer.
// The read waits for the request. The server itself reads without waiting and then calls
// answer_preview_request; this whole form serves the fuzzing of the request handling.
void handle_preview_connection(Socket connection, const std::string& root);

// The same once the one read has been made: `request` is what it gave (not empty).
void answer_preview_request(Socket connection, std::string_view request, const std::string& root);

// What the request line asks for, decided from its text alone (no file system).
struct RequestTarget {
  enum class Kind {
    MethodNotAllowed,  // neither GET nor HEAD
    OutsideFolder,     // a root, a prefix, ".." or a leading "." in the path
    NotWebFile,        // a hidden or build name on the path, or no lesson extension
    File,              // path holds the decoded relative path, plain names only
  };
  Kind kind = Kind::MethodNotAllowed;
  bool head = false;  // a HEAD request: the same answer without the body
  std::string path;
};
RequestTarget parse_request_target(std::string_view request);

// The whole decision for one request against a project root: the status, the error
// text for a refusal, and for 200 the file to send, already open, with its canonical
// path. The path is that of the open file itself, so what is sent is what was checked.
struct PreviewAnswer {
  uint16_t status = 500;
  std::string_view error_text;  // the body of every answer other than 200
  std::string file;             // 200 only: canonical, below the root
  ServedFile opened;            // 200 only
  bool head = false;
};
PreviewAnswer map_preview_request(std::string_view request, const std::string& root);

// Percent-decoding of a request target: "%" and two hexadecimal digits give that
// byte; everything else ("+" and a "%" without two digits included) stays as it is.
// Runs once. The bytes are returned as UTF-8 text, invalid sequences replaced by U+FFFD.
std::string percent_decode(std::string_view target);
