#include "app_scheme.h"

#include <string>

#include "origin.h"
#include "scheme_response.h"
#include "shell_state.h"
#include "virtual_server.h"

namespace {

const EmbeddedAsset* lookup(const Shell& shell, const std::string& path, const AssetTable** table) {
  for (const AssetTable& t : shell.context.assets) {
    if (const EmbeddedAsset* a = find_asset(t, path)) {
      *table = &t;
      return a;
    }
  }
  return nullptr;
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (!on_origin(webkit_uri_scheme_request_get_uri(request), app_config::kAppOrigin)) {
    finish_with_text(request, 404, "not found");
    return;
  }
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  std::string path = raw_path && *raw_path ? raw_path : "/";

  if (path.find(kVirtualServerMark) != std::string::npos) {
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method == nullptr || g_strcmp0(method, "GET") == 0) {
      answer_virtual_request(shell, request, path);
      return;
    }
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
