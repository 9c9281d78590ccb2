#include "scheme_stream.h"

#include <algorithm>

namespace {

// A memory stream whose reads stop at the piece size. Every read of a memory stream, the
// asynchronous and the non-blocking ones included, ends in its class's read function,
// which is all that changes here.
struct PieceStream {
  GMemoryInputStream parent;
  gsize piece;
};

struct PieceStreamClass {
  GMemoryInputStreamClass parent_class;
};

GType piece_stream_get_type();

G_DEFINE_TYPE(PieceStream, piece_stream, G_TYPE_MEMORY_INPUT_STREAM)

gssize piece_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  const gsize piece = reinterpret_cast<PieceStream*>(stream)->piece;
  return G_INPUT_STREAM_CLASS(piece_stream_parent_class)
      ->read_fn(stream, buffer, std::min(count, piece), cancellable, error);
}

void piece_stream_class_init(PieceStreamClass* klass) { G_INPUT_STREAM_CLASS(klass)->read_fn = piece_read; }

void piece_stream_init(PieceStream* stream) { stream->piece = kSchemeReadPiece; }

}  // namespace

GInputStream* scheme_body_stream(GBytes* bytes, gsize piece) {
  auto* stream = static_cast<PieceStream*>(g_object_new(piece_stream_get_type(), nullptr));
  stream->piece = std::max<gsize>(piece, 1);
  g_memory_input_stream_add_bytes(G_MEMORY_INPUT_STREAM(stream), bytes);
  return G_INPUT_STREAM(stream);
}
