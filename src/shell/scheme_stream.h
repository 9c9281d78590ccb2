// The stream WebKit reads a scheme answer's body from.
//
// WebKit reads the stream in pieces of up to 8 KiB, one per main-loop turn, and hands each
// piece to the web process in an IPC message of its own. A message of more than 4 KiB does
// not travel inside the socket: it goes through a shared-memory file made, mapped and
// unmapped for that one message on both sides, which costs far more than copying the bytes
// (a 100 MB answer took some 4 s that way, ~25 MB/s, with one such file per 8 KiB). Read
// in pieces that leave room for the message's own fields, every piece travels inside its
// message.
//
// Threading: made on the UI thread and then read by WebKit, wherever it reads.
#pragma once

#include <gio/gio.h>

// The most one read gives: under the message size, with room for the fields WebKit adds.
inline constexpr gsize kSchemeReadPiece = 3584;

// A stream over the bytes (it takes a reference of its own) that gives at most `piece`
// bytes per read.
GInputStream* scheme_body_stream(GBytes* bytes, gsize piece = kSchemeReadPiece);
