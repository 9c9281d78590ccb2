// Which names inside a project folder exist for the pupil at all. The listing, every
// file command and the preview server use these same predicates, so what a pupil can
// see, save and open in the browser is always the same set of files.
// Pure text functions: no file-system access, no state, safe from any thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

// Compared whole, after ASCII-only lowercasing. The last two belong to this program's
// own tool chain: the folder of the native sources and the build tool's cache file. The
// sources folder is named so that no pupil's project holds it: "src", the usual name,
// is one of the most common folders of a web project.
inline constexpr std::array<std::string_view, 15> IGNORED_NAMES = {
    "node_modules", "dist",     "build",          "target",     "coverage",
    "__pycache__",  "package-lock.json", "pnpm-lock.yaml", "yarn.lock",  ".env",
    ".env.local",   ".env.production",   ".env.development", "ovelin-native", "cmakecache.txt",
};

inline constexpr std::array<std::string_view, 21> ALLOWED_WEB_EXTENSIONS = {
    "html", "htm", "css", "js",   "mjs", "json", "txt", "md",  "png",  "jpg",  "jpeg",
    "gif",  "svg", "webp", "ico", "mp3", "wav",  "mp4", "webm", "woff", "woff2",
};

// A single name that is hidden (begins with ".") or one of IGNORED_NAMES.
bool is_ignored_name(std::string_view name);

// True when any plain name component of the path is an ignored name.
bool is_ignored_path(std::string_view path);

// The extension of the path's file name in ASCII lower case; empty when there is none.
std::string lowercase_extension(std::string_view path);

bool is_allowed_web_file(std::string_view path);

// ASCII-only lowercasing: every other byte (non-ASCII letters included) stays as it is.
std::string ascii_lower(std::string_view s);
