// The binary form of a listing, for replies too large to travel well as JSON text: the
// files' bytes as they are, where the JSON form spells every byte as a number (about four
// times the size of the files, and a text the page must parse).
//
// Layout, every number little-endian:
//   "OVLB"                          4 bytes, marks the form
//   count                           u32, the number of entries
//   count records                   u32 path size, u64 content size
//   the paths                       UTF-8, back to back, in entry order
//   the contents                    back to back, in entry order
// Entries keep the listing's order (sorted by path), as in the JSON form.
#pragma once

#include <string>
#include <string_view>

#include "records.h"

inline constexpr std::string_view kListingReplyMark = "OVLB";

std::string to_binary(const ProjectListing& listing);
