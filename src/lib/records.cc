/*
 * Serializes the command result records into JSON text. Each function appends keys in declared
 * order, quoting strings through append_json_string. The listing form first reserves a size
 * estimate, then writes one object per entry, with the file's bytes as a JSON byte array.
 */
#include "records.h"

#include "big_buffer.h"
#include "json_writer.h"

std::string to_json(const CreatedProject& p) {
  std::string out = "{\"path\":";
  append_json_string(out, p.path);
  out += ",\"name\":";
  append_json_string(out, p.name);
  out += '}';
  return out;
}

std::string to_json(const ProjectServerInfo& info) {
  std::string out = "{\"url\":";
  append_json_string(out, info.url);
  out += ",\"port\":";
  out += std::to_string(info.port);
  out += ",\"folderName\":";
  append_json_string(out, info.folder_name);
  out += '}';
  return out;
}

std::string to_json(const ProjectListing& listing) {
  const auto& entries = listing.entries;
  // Estimate: 2 for the brackets, then per entry its path, four characters per byte and 32 for
  // keys and punctuation; a 10-byte "a.html" adds 6 + 40 + 32 = 78.
  size_t size = 2;
  for (const auto& e : entries) size += e.path.size() + e.bytes.size() * 4 + 32;
  std::string out;
  reserve_big(out, size);
  out += '[';
  for (const auto& e : entries) {
    // Anything past the opening '[' means an entry is already written, so every entry but the
    // first is preceded by a comma.
    if (out.size() > 1) out += ',';
    out += "{\"path\":";
    append_json_string(out, e.path);
    out += ",\"bytes\":";
    append_json_byte_array(out, e.bytes);
    out += '}';
  }
  out += ']';
  return out;
}
