// Answering one request of the preview server: the request line is mapped to a file
// inside the project folder, and anything outside it, hidden by the project file rules
// or not a lesson web file is refused. Of the headers only Host is looked at; bodies
// are never used.
// Threading: runs on the preview thread only; reads the root and the file system and
// shares nothing with the commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "preview/preview_file.h"
#include "preview/preview_http.h"

// The size of the one read of a request.
inline constexpr size_t REQUEST_BUFFER_SIZE = 4096;

// What one server serves: the canonical project root, and the port that it listens on,
// which requests must name in their Host header.
struct PreviewSite {
  std::string root;
  uint16_t port = 0;
  FolderId root_id;  // which folder the root was when the server started
};

// The answer to one request, from what the one read of its connection gave (not
// empty). Only the request line and the Host header are used.
HttpAnswer answer_preview_request(std::string_view request, const PreviewSite& site);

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

// The whole decision for one request against a site: the status, the error text for a
// refusal, and for 200 the file to send, already open, with its canonical path. The
// path is that of the open file itself, so what is sent is what was checked. A request
// that does not name the server as its Host is refused before any file is looked at.
struct PreviewAnswer {
  uint16_t status = 500;
  std::string_view error_text;  // the body of every answer other than 200
  std::string file;             // 200 only: canonical, below the root
  ServedFile opened;            // 200 only
  bool head = false;
};
PreviewAnswer map_preview_request(std::string_view request, const PreviewSite& site);

// The last step of map_preview_request: judges the file that the confined walk opened
// (`open_error` is what opening gave; 0: `file` is open) by where the opened file really
// lies, the place of its descriptor, not where `full` leads by now: below the root and
// under no hidden or build name. A file that the walk reached by plain names from the
// root as it was at the start lies at `full`.
PreviewAnswer judge_opened_file(ServedFile file, int open_error, const std::string& full,
                                const std::string& root, bool head);

// Whether the one read holds all that the client sends before it waits for the answer:
// a GET or HEAD whose head ends within the read and announces no body. Its connection
// may be closed as soon as the answer is out; any other is read on after it, since a
// close with unread bytes sends a reset.
bool is_whole_request(std::string_view request);

// Percent-decoding of a request target: "%" and two hexadecimal digits give that
// byte; everything else ("+" and a "%" without two digits included) stays as it is.
// Runs once. The bytes are returned as UTF-8 text, invalid sequences replaced by U+FFFD.
std::string percent_decode(std::string_view target);
