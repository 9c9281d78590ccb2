// Compact JSON output: no blanks between tokens, UTF-8 written as it is, only the
// quotation mark, the backslash and control characters escaped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends s as a JSON string. s must be valid UTF-8 (see to_valid_utf8).
void append_json_string(std::string& out, std::string_view s);

// Appends the bytes as a JSON array of numbers 0..255, written straight into the text.
void append_json_byte_array(std::string& out, std::string_view bytes);
