#include "preview/preview_http.h"

#include <errno.h>

#include <algorithm>

#include "http_reasons.h"

namespace {
// The most that one turn sends of a file when the reader keeps making room as fast as
// it is filled (on loopback it reads on another core while the kernel copies): a few
// milliseconds of copying, so that one large answer does not hold up the others for
// long. The socket's buffer, at most 4 MB, ends most turns before this does.
constexpr uint64_t kFilePerTurn = 8 * 1024 * 1024;
// Files up to this size are read into memory behind the head: one send for both is
// one system call fewer than the head and then the file, and the few kilobytes copied
// cost less than that call.
constexpr uint64_t kReadWhole = 64 * 1024;
constexpr std::string_view kTextPlain = "text/plain; charset=utf-8";
}  // namespace

std::string_view reason_phrase(uint16_t status) {
  const std::string_view phrase = reason_phrase_of(status);
  return phrase.empty() ? reason_phrase_of(500) : phrase;
}

std::string http_response_head(uint16_t status, std::string_view content_type,
                               uint64_t content_length) {
  std::string head = "HTTP/1.1 ";
  head += std::to_string(status);
  head += ' ';
  head += reason_phrase(status);
  head += "\r\nContent-Length: ";
  head += std::to_string(content_length);
  head += "\r\nContent-Type: ";
  head += content_type;
  head += "\r\nCache-Control: no-cache";
  // The Host check keeps other sites from reaching us under a name of their own; these
  // two keep a page of another site from loading our answers by the loopback name into
  // itself as a script, a style or an image, which needs no Host trick at all.
  head += "\r\nX-Content-Type-Options: nosniff";
  head += "\r\nCross-Origin-Resource-Policy: same-origin";
  head += "\r\nConnection: close\r\n\r\n";
  return head;
}

HttpAnswer HttpAnswer::with_body(uint16_t status, std::string_view content_type, std::string body,
                                 BodyMode mode) {
  HttpAnswer a;
  a.pending_ = http_response_head(status, content_type, body.size());
  if (mode == BodyMode::Send) a.pending_ += body;
  return a;
}

HttpAnswer HttpAnswer::with_file(std::string_view content_type, ServedFile file, BodyMode mode,
                                 std::string_view unreadable_text) {
  HttpAnswer a;
  a.file_ = std::move(file);
  a.pending_ = http_response_head(200, content_type, a.file_.size());
  if (mode == BodyMode::Omit || a.file_.size() == 0) return a;
  // A small file (most of a page's) is read behind its head and leaves with it in one
  // send; a larger one goes from the file after its first byte was read here.
  const size_t want = a.file_.size() <= kReadWhole ? static_cast<size_t>(a.file_.size()) : 1;
  const size_t head_size = a.pending_.size();
  a.pending_.resize(head_size + want);
  size_t got = 0;
  if (a.file_.read_at(0, a.pending_.data() + head_size, want, &got) != 0 || got == 0) {
    return with_body(500, kTextPlain, std::string(unreadable_text), mode);
  }
  if (want == 1) {
    a.pending_.resize(head_size);
    got = 0;
  } else {
    a.pending_.resize(head_size + got);
  }
  // What was not read here (a large file, or a small one that a read gave only part
  // of, or that shrank) is sent from the file, which ends the answer early when short.
  a.file_offset_ = got;
  a.file_left_ = a.file_.size() - got;
  return a;
}

int HttpAnswer::send_some(const Socket& connection, size_t* moved) {
  *moved = 0;
  if (pending_sent_ < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(pending_sent_);
    size_t sent = 0;
    const MoreFollows more = file_left_ > 0 ? MoreFollows::Yes : MoreFollows::No;
    if (int rc = send_waiting(connection, rest, &sent, more); rc != 0) return rc;
    pending_sent_ += sent;
    *moved = sent;
    if (pending_sent_ < pending_.size()) return 0;
    pending_.clear();
    pending_sent_ = 0;
  }
  // Straight on with the file: a head sent with more to follow waits for it. The file
  // is offered whole, up to the turn's share, in one call: the kernel moves as much as
  // the socket takes, and a call that moves less than it was offered has found the
  // buffer full, so the turn ends without a further call to learn that.
  if (file_left_ == 0) return 0;
  const size_t piece = static_cast<size_t>(std::min(kFilePerTurn, file_left_));
  size_t sent = 0;
  if (int rc = file_.send_to(connection, file_offset_, piece, &sent); rc != 0) {
    // The head alone went this turn: what it did counts, the socket is full for now.
    return (rc == EAGAIN || rc == EWOULDBLOCK) && *moved > 0 ? 0 : rc;
  }
  file_offset_ += sent;
  file_left_ -= sent;
  *moved += sent;
  // More turns to come: the rest streams as the reader takes it, not held back for
  // fuller packets. Where the socket was never corked this changes nothing.
  if (file_left_ > 0 && !streaming_) {
    streaming_ = true;
    (void)uncork(connection);  // at worst the rest leaves in fuller packets
  }
  return 0;
}
