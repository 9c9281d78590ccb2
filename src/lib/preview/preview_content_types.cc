/*
 * Maps a path's lowercased extension to a media type by a linear scan of CONTENT_TYPES.
 */
#include "preview/preview_content_types.h"

#include <string>

#include "project_rules.h"

std::string_view content_type_for(std::string_view path) {
  const std::string ext = lowercase_extension(path);
  for (const auto& entry : CONTENT_TYPES) {
    if (entry.extension == ext) return entry.type;
  }
  return DEFAULT_CONTENT_TYPE;
}
