// Which requests the preview server answers at all: only those addressed to it by one
// of its own loopback names. Any web page can make a browser send a request to
// 127.0.0.1, and a page whose own host name is made to resolve there (DNS rebinding)
// could read its answers; the Host header such a request carries names that page's
// host, never ours.
// Pure text function: no state, safe from any thread.
#pragma once

#include <cstdint>
#include <string_view>

// True when the request head (the bytes of the one read) holds exactly one Host header,
// ended by its line break, whose value is "127.0.0.1:<port>", "localhost:<port>" or
// "[::1]:<port>" with the server's port in decimal (host names compared without regard
// to ASCII case). A request without one, or with several, is not ours.
bool is_own_host(std::string_view request, uint16_t port);
