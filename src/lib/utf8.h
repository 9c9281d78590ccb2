// UTF-8 helpers for names that come from the page or from the file system.
#pragma once

#include <string>
#include <string_view>

bool is_valid_utf8(std::string_view s);

// Replaces every ill-formed part with U+FFFD (one per maximal ill-formed subpart),
// so that file-system names can always be written as JSON text.
std::string to_valid_utf8(std::string_view s);

// True for the characters of the Unicode White_Space property: the separators of the
// preview server's request line and what a project name is trimmed of.
bool is_white_space(char32_t c);

// Decodes the scalar value at s[i] and advances i. Only for text known to be valid UTF-8.
char32_t next_scalar(std::string_view s, size_t& i);
