#include "web_context.h"

#include "app_scheme.h"
#include "automation.h"
#include "download.h"
#include "page_bytes.h"
#include "shell_state.h"

namespace {

// IndexedDB, localStorage and Cache Storage keep the pupil's work between runs, so they
// live in a fixed folder, never in an ephemeral profile.
std::string data_folder(const char* base, const std::string& identifier) {
  gchar* path = g_build_filename(base, identifier.c_str(), "webview", nullptr);
  std::string text = path;
  g_free(path);
  return text;
}

}  // namespace

WebContext create_web_context(Shell& shell) {
  const std::string data = data_folder(g_get_user_data_dir(), shell.context.identifier);
  const std::string cache = data_folder(g_get_user_cache_dir(), shell.context.identifier);
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);

  // The web processes run pupils' code: keep them in WebKit's bubblewrap sandbox.
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  register_app_scheme(shell, context);
  const bool extension_offered = offer_web_extension(shell, context);
  handle_downloads(shell, context);
  if (shell.automation) allow_automation(shell, context);
  return WebContext{context, extension_offered};
}
