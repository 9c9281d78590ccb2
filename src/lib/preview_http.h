// Writing the preview server's answers: one status line, four fixed headers, the body,
// and then the connection is closed by the caller. Write errors are dropped silently:
// a browser that went away needs no answer, and nothing is reported anywhere.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "preview_file.h"
#include "preview_socket.h"

// How long one answer may wait, in all, for a client that does not take it. The server
// serves one connection at a time, so this bounds how long such a client holds up
// every other request.
inline constexpr std::chrono::milliseconds SEND_LIMIT{10000};

// Whether the body follows the head. A HEAD request gets the GET answer's status line
// and headers, Content-Length included, and no body.
enum class BodyMode { Send, Omit };

// "OK", "Forbidden", "Not Found", "Method Not Allowed"; every other status is
// "Internal Server Error".
std::string_view reason_phrase(uint16_t status);

// The head of an answer, ending with the empty line.
std::string http_response_head(uint16_t status, std::string_view content_type,
                               uint64_t content_length);

// One complete answer with a body held in memory.
void write_http_response(const Socket& connection, uint16_t status, std::string_view content_type,
                         std::string_view body, BodyMode mode = BodyMode::Send);

// A 200 answer whose body is the open file, sent in pieces so that a large file (a
// video) is never held whole in memory. The bytes on the wire are the same as those of
// write_http_response with the whole file as body. A file that cannot be read further
// part-way, or that shrank, ends the answer early: the connection is closed short of
// the announced length, which the browser sees as a broken transfer.
void write_http_file_response(const Socket& connection, std::string_view content_type,
                              const ServedFile& file, BodyMode mode = BodyMode::Send);
