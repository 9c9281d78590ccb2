// The reason phrases of the HTTP statuses that the program answers with: the preview
// server's answers and the window's own scheme answers. The front-end's preview, which
// answers a page's requests in the browser as the window does, keeps a copy of the same
// table (preview/requests.js); the two must stay equal.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct ReasonEntry {
  uint16_t status;
  std::string_view phrase;
};

inline constexpr std::array<ReasonEntry, 7> REASON_PHRASES = {{
    {200, "OK"},
    {400, "Bad Request"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {500, "Internal Server Error"},
    {504, "Gateway Timeout"},
}};

// The phrase of the status, or the empty text for a status outside the table. The
// phrase is a constant text, ended by a NUL byte as every literal is.
std::string_view reason_phrase_of(unsigned status);
