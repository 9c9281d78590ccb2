// The media type of each served file, from its extension. The window serves its own
// front-end with the same table (tools/embed_assets.cc builds with this header). The
// front-end's service worker keeps a copy of it; the two must stay equal.
#pragma once

#include <array>
#include <string_view>

struct ContentTypeEntry {
  std::string_view extension;  // ASCII lower case, as lowercase_extension gives it
  std::string_view type;
};

// Text types say UTF-8 whatever the file's real encoding: lesson files are written so.
inline constexpr std::array<ContentTypeEntry, 21> CONTENT_TYPES = {{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"js", "application/javascript; charset=utf-8"},
    {"mjs", "application/javascript; charset=utf-8"},
    {"json", "application/json; charset=utf-8"},
    {"txt", "text/plain; charset=utf-8"},
    {"md", "text/markdown; charset=utf-8"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"svg", "image/svg+xml"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
}};

inline constexpr std::string_view DEFAULT_CONTENT_TYPE = "application/octet-stream";

// The entry for the path's lowercase_extension, else DEFAULT_CONTENT_TYPE. The result
// is a constant text.
std::string_view content_type_for(std::string_view path);
