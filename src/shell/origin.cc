#include "origin.h"

#include <glib.h>

namespace {

// Only scheme, host, port and the raw path matter here: a path with a broken escape
// (which a page may well request) must not make the whole address unreadable.
constexpr GUriFlags kParseFlags = GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED);

struct Parts {
  std::string scheme;
  std::string host;
  int port = -1;
  std::string path;  // as sent, percent-encoded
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
  out.path = g_uri_get_path(uri);
  g_uri_unref(uri);
  return true;
}

bool same_origin(const Parts& a, const Parts& b) {
  return !a.scheme.empty() && a.scheme == b.scheme && g_ascii_strcasecmp(a.host.c_str(), b.host.c_str()) == 0 &&
         a.port == b.port;
}

// On the origin, and whether the path holds the mark.
bool on_origin_marked(std::string_view uri, std::string_view origin, bool* marked) {
  Parts a, b;
  if (!parse(uri, a) || !parse(origin, b) || !same_origin(a, b)) return false;
  *marked = a.path.find(kVirtualServerMark) != std::string::npos;
  return true;
}

bool is_preview_host(std::string_view host) {
  if (!host.starts_with(kPreviewHostPrefix) || host.size() != kPreviewHostPrefix.size() + kPreviewHostDigits) return false;
  for (const char c : host.substr(kPreviewHostPrefix.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// On a preview origin: our scheme, a preview host, no port.
bool on_preview_origin(std::string_view uri, Parts& parts) {
  return parse(uri, parts) && parts.scheme == kPreviewScheme && parts.port == -1 && is_preview_host(parts.host);
}

}  // namespace

bool on_origin(std::string_view uri, std::string_view origin) {
  bool marked = false;
  return on_origin_marked(uri, origin, &marked);
}

bool on_trusted_surface(std::string_view uri, std::string_view origin) {
  bool marked = false;
  return on_origin_marked(uri, origin, &marked) && !marked;
}

bool is_pupil_address(std::string_view uri, std::string_view origin) {
  bool marked = false;
  return is_preview_file(uri) || (on_origin_marked(uri, origin, &marked) && marked);
}

bool is_preview_file(std::string_view uri) {
  Parts parts;
  return on_preview_origin(uri, parts);
}

std::string preview_origin_of(std::string_view uri) {
  Parts parts;
  if (!on_preview_origin(uri, parts)) return {};
  return std::string(kPreviewScheme) + "://" + parts.host;
}

bool is_our_address(std::string_view uri, std::string_view origin) {
  return on_origin(uri, origin) || is_preview_file(uri);
}

std::string trusted_allow_pattern(std::string_view origin) { return std::string(origin) + "/*"; }

std::vector<std::string> trusted_block_patterns(std::string_view origin) {
  // "*" in a pattern's path matches any run of characters, "/" included, and the path
  // always starts with "/": the mark at the start, or after a folder.
  const std::string mark(kVirtualServerMark);
  return {std::string(origin) + mark + "*", std::string(origin) + "/*" + mark + "*"};
}

std::string request_sender(const char* origin_header, const char* referer_header) {
  // The Referer first: it names the page, where the Origin names only the origin, which
  // the application's pages and pupils' pages share.
  const std::string_view referer = referer_header ? referer_header : "";
  if (!referer.empty() && !referer.starts_with("about:")) return std::string(referer);
  const std::string_view named_origin = origin_header ? origin_header : "";
  if (named_origin == "null") return {};
  return std::string(named_origin);
}

bool may_answer_asset(std::string_view sender, std::string_view origin) {
  if (sender.empty()) return true;
  // An Origin header carries no path; it can only say "our origin".
  return on_trusted_surface(sender, origin);
}

bool may_answer_pupil_file(std::string_view sender, std::string_view origin) {
  return sender.empty() || on_origin(sender, origin) || is_pupil_address(sender, origin);
}

bool is_editor_top_page(bool from_editor_view, const char* shown, std::string_view asker,
                        std::string_view origin) {
  return from_editor_view && shown != nullptr && on_trusted_surface(shown, origin) && !asker.empty() &&
         on_trusted_surface(asker, origin);
}

bool is_web_address(std::string_view uri) {
  Parts p;
  return parse(uri, p) && (p.scheme == "http" || p.scheme == "https") && !p.host.empty();
}
