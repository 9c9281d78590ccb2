/*
 * Looks up embedded front-end files by URL path and restores their bytes. Lookup is a binary
 * search over a table's entries. Decompression writes a brotli-compressed slice of the shared blob
 * into a buffer of the stored raw size.
 */
#include "assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view path) {
  const EmbeddedAsset* end = table.files + table.count;
  // Binary search: correct only while files are sorted by the same byte-wise order as
  // std::string_view comparison.
  const EmbeddedAsset* it = std::lower_bound(
      table.files, end, path,
      [](const EmbeddedAsset& a, std::string_view p) { return std::string_view(a.path) < p; });
  return it != end && std::string_view(it->path) == path ? it : nullptr;
}

std::optional<std::string> decompress_asset(const AssetTable& table, const EmbeddedAsset& asset) {
  std::string out(asset.raw_size, '\0');
  size_t size = out.size();
  const BrotliDecoderResult r = BrotliDecoderDecompress(
      asset.size, table.blob + asset.offset, &size, reinterpret_cast<uint8_t*>(out.data()));
  // Output that would not fit raw_size makes the decoder fail, and output shorter than raw_size is
  // rejected too, so only the exact stored length is returned.
  if (r != BROTLI_DECODER_RESULT_SUCCESS || size != asset.raw_size) return std::nullopt;
  return out;
}
