// Which addresses belong to the application's own pages.
#pragma once

#include <string_view>

// True when the address has exactly the origin's scheme, host and port
// ("ovelin://localhost", or "http://localhost:3000" in a development build).
bool on_origin(std::string_view uri, std::string_view origin);

// True for http and https addresses, the ones handed to the default browser.
bool is_web_address(std::string_view uri);
