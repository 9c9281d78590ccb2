#include "origin.h"

#include <glib.h>

#include <string>

namespace {

// Only scheme, host and port matter here: a path with a broken escape (which a page may
// well request) must not make the whole address unreadable.
constexpr GUriFlags kParseFlags = GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED);

struct Parts {
  std::string scheme;
  std::string host;
  int port = -1;
};

bool parse(std::string_view text, Parts& out) {
  const std::string copy(text);
  GUri* uri = g_uri_parse(copy.c_str(), kParseFlags, nullptr);
  if (uri == nullptr) return false;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  out.scheme.clear();
  for (const char* c = scheme; c && *c; ++c) out.scheme += g_ascii_tolower(*c);
  out.host = host ? host : "";
  out.port = g_uri_get_port(uri);
  if (out.port == -1 && out.scheme == "http") out.port = 80;
  if (out.port == -1 && out.scheme == "https") out.port = 443;
  g_uri_unref(uri);
  return true;
}

}  // namespace

bool on_origin(std::string_view uri, std::string_view origin) {
  Parts a, b;
  if (!parse(uri, a) || !parse(origin, b)) return false;
  return !a.scheme.empty() && a.scheme == b.scheme && g_ascii_strcasecmp(a.host.c_str(), b.host.c_str()) == 0 &&
         a.port == b.port;
}

bool is_web_address(std::string_view uri) {
  Parts p;
  return parse(uri, p) && (p.scheme == "http" || p.scheme == "https") && !p.host.empty();
}
