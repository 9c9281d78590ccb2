// Base64 text (the standard alphabet, with its padding) back to bytes: how the page
// hands native code bytes that are not UTF-8 text inside a command's JSON arguments.
#pragma once

#include <string>
#include <string_view>

// The bytes the text spells, or false when it is not base64 as the page writes it: a
// length that is a multiple of four, no blanks, padding only at the end, and no bits
// set past the last byte (so that every byte string has one spelling).
bool decode_base64(std::string_view text, std::string* bytes);
