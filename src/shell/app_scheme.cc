#include "app_scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "automation.h"
#include "origin.h"
#include "reply_address.h"
#include "scheme_response.h"
#include "shell_state.h"
#include "virtual_server.h"

namespace {

constexpr const char* kRefused = "this page may not load the application's files";

const EmbeddedAsset* lookup(const Shell& shell, const std::string& path, const AssetTable** table) {
  for (const AssetTable& t : shell.context.assets) {
    if (const EmbeddedAsset* a = find_asset(t, path)) {
      *table = &t;
      return a;
    }
  }
  return nullptr;
}

// Who sent the request, from its Origin or Referer header (see request_sender).
std::string sender_of(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (headers == nullptr) return {};
  return request_sender(soup_message_headers_get_one(headers, "Origin"),
                        soup_message_headers_get_one(headers, "Referer"));
}

// A preview origin: every file on it comes from the editor's memory.
void answer_preview(Shell& shell, WebKitURISchemeRequest* request, const std::string& path,
                    const std::string& origin) {
  if (!may_answer_pupil_file(sender_of(request), app_config::kAppOrigin)) {
    finish_with_text(request, 403, kRefused);  // a refused page learns nothing, not even this
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method != nullptr && g_strcmp0(method, "GET") != 0) {
    finish_with_text(request, 405, "only GET", kReadableEverywhere);
    return;
  }
  const gint64 limit_us = automation_virtual_file_us(gint64{kVirtualFileTimeoutMs} * 1000);
  answer_virtual_request(shell, request, origin, path, static_cast<int>(limit_us / 1000));
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  std::string path = raw_path && *raw_path ? raw_path : "/";

  if (is_preview_file(uri)) {
    answer_preview(shell, request, path, preview_origin_of(uri));
    return;
  }
  // Off the application origin, and its marked paths: pupils' pages are served on the
  // preview origins only (origin.h).
  if (!on_trusted_surface(uri, app_config::kAppOrigin)) {
    finish_with_text(request, 404, "not found");
    return;
  }
  // One-time replies are judged by their own, stricter rule (reply_address.h).
  if (std::string_view(path).starts_with(kReplyPath)) {
    answer_reply(shell, request, path);
    return;
  }
  if (!may_answer_asset(sender_of(request), app_config::kAppOrigin)) {
    finish_with_text(request, 403, kRefused);
    return;
  }

  // Embedded file names are plain ASCII, but a page may still escape them.
  gchar* decoded = g_uri_unescape_string(path.c_str(), nullptr);
  if (decoded == nullptr) {
    finish_with_text(request, 400, "bad address");
    return;
  }
  path = decoded;
  g_free(decoded);
  if (path.back() == '/') path += "index.html";

  const AssetTable* table = nullptr;
  const EmbeddedAsset* asset = lookup(shell, path, &table);
  if (asset == nullptr) {
    finish_with_text(request, 404, "not found: " + path);
    return;
  }
  std::optional<std::string> body = decompress_asset(*table, *asset);
  if (!body) {
    finish_with_text(request, 500, "damaged embedded file: " + path);
    return;
  }
  finish_scheme_request(request, 200, asset->media_type, std::move(*body));
}

}  // namespace

void register_app_scheme(Shell& shell, WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}
