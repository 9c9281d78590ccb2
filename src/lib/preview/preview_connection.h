// One accepted connection of the preview server, from its request to its close:
//   Waiting    the request has not arrived yet; it gets the one read when it does;
//   Sending    the answer goes out as far as the socket takes it each time;
//   Lingering  the answer is all sent and the sending side shut; what the client
//              still sends is read and dropped until it closes, so that the close
//              sends no reset that could destroy the end of the answer; a client
//              whose one read held its whole request skips this and is closed
//              once its answer is out, unless it sent more meanwhile;
//   Done       the connection is closed.
// Each phase has its limit (PreviewLimits). Nothing waits: the server's one thread
// polls many connections and calls on_ready for those with events.
// Owned by one thread; never shared.
#pragma once

#include <chrono>

#include "preview/preview_http.h"
#include "preview/preview_limits.h"
#include "preview/preview_request.h"
#include "preview/preview_socket.h"

class PreviewConnection {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Phase { Waiting, Sending, Lingering, Done };

  PreviewConnection(Socket connection, Clock::time_point accepted);

  Phase phase() const { return phase_; }
  Clock::time_point accepted() const { return accepted_; }
  // Sending: the last time the socket or the reader took bytes of the answer.
  Clock::time_point last_progress() const { return last_progress_; }
  int fd() const { return socket_.fd(); }

  // The poll events the connection waits for in its phase.
  short poll_events() const;

  // Does what the events (from poll, or POLLIN when the connection has just been
  // accepted) make possible: reads the request and answers it, sends more of the
  // answer, or drops what the client sends; closes the connection when it is done.
  void on_ready(short revents, const PreviewSite& site, Clock::time_point now);

  // Closes the connection when its phase has run past its limit: no request within
  // `idle`, no byte of the answer taken within `stall`, no close from the client within
  // `linger`.
  void enforce_limits(const PreviewLimits& limits, Clock::time_point now);

  // Closes the connection now, whatever its phase.
  void close();

 private:
  void answer(const PreviewSite& site, Clock::time_point now);
  void send_more(Clock::time_point now);
  void drain();
  // Whether the client has taken bytes of the answer since the last progress; if so,
  // that is progress now.
  bool reader_took_more(Clock::time_point now);
  // Takes the bytes that the socket holds for the reader as the point it starts from.
  void note_held();
  // Whether no byte of the client waits to be read (or it has closed): one read.
  bool nothing_waits();

  Socket socket_;
  Phase phase_ = Phase::Waiting;
  Clock::time_point accepted_;
  Clock::time_point last_progress_;  // Sending: the last time the socket or the reader took bytes
  size_t held_at_progress_ = 0;      // Sending: bytes the socket held for the reader then
  bool held_known_ = false;          // Sending: held_at_progress_ was taken since the last send
  Clock::time_point linger_since_;   // Lingering: when the answer was all sent
  HttpAnswer answer_;
  bool peer_closed_ = false;  // the client has closed its sending side
  bool sent_all_ = false;     // the one read held the whole request (is_whole_request)
};

// Answers one accepted connection to its end on the calling thread, waiting as needed
// within the limits: the same phases as the server runs for each connection, for
// callers that serve a single connection on their own. The connection is made
// non-blocking; one that cannot be is closed without an answer.
void handle_preview_connection(Socket connection, const PreviewSite& site,
                               const PreviewLimits& limits = {});
