// The front-end files built into the program, stored brotli-compressed and keyed by
// their URL path at the application origin. The tables are generated at build time by
// tools/embed_assets.cc; the data is read-only and never changes while the program runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct EmbeddedAsset {
  const char* path;        // URL path, e.g. "/index.html"
  const char* media_type;  // text types carry "; charset=utf-8"
  size_t offset;           // where its compressed bytes start in the table's blob
  size_t size;             // compressed size
  size_t raw_size;         // size once decompressed
};

struct AssetTable {
  const EmbeddedAsset* files;  // sorted by path
  size_t count;
  const unsigned char* blob;
  // SHA-256 of every script file as a content-security policy source ('sha256-...').
  // Only a content-security policy would use them, and none is configured; the
  // per-page table of hashes is empty and so not carried at all.
  const char* const* script_hashes;
  size_t script_hash_count;
};

// The table generated from web/dist.
AssetTable web_assets();
// The end-to-end fixture pages under /e2e/, only in the automation build.
AssetTable e2e_fixture_assets();

const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view path);

// The file's bytes, or nothing when its stored data is damaged.
std::optional<std::string> decompress_asset(const AssetTable& table, const EmbeddedAsset& asset);
