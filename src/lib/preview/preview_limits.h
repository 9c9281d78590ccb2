// The limits of the preview server's connections: how long each kind of waiting may
// last and how many connections the server holds at once. The server takes them as one
// value with these defaults; tests pass small ones so that they need not wait them out.
#pragma once

#include <chrono>
#include <cstddef>

// The longest the server waits for a connection before it looks for a stop message,
// and the pause after accepting failed for want of descriptors or memory.
inline constexpr std::chrono::milliseconds ACCEPT_POLL_INTERVAL{40};

// A connection that sends no request for this long is closed without an answer. A
// browser opens speculative connections that it may never send on.
inline constexpr std::chrono::milliseconds IDLE_LIMIT{10000};

// An answer that the client takes no byte of for this long is given up. Only waiting
// without progress counts: a slow but steady reader of a video gets all of it.
inline constexpr std::chrono::milliseconds STALL_LIMIT{10000};

// After the answer, what the client still sends (the rest of a request larger than the
// one read, big cookies for instance) is read and dropped for at most this long before
// the connection is closed: closing with unread bytes would send a reset, which can
// destroy the end of the answer before the client has read it.
inline constexpr std::chrono::milliseconds LINGER_LIMIT{2000};

// The connections held at once: waiting for their request, being answered, or
// lingering after the answer. Bounds the descriptors and the memory that clients hold.
inline constexpr size_t CONNECTION_CAPACITY = 64;

struct PreviewLimits {
  std::chrono::milliseconds poll_interval = ACCEPT_POLL_INTERVAL;
  std::chrono::milliseconds idle = IDLE_LIMIT;
  std::chrono::milliseconds stall = STALL_LIMIT;
  std::chrono::milliseconds linger = LINGER_LIMIT;
  size_t capacity = CONNECTION_CAPACITY;
};
