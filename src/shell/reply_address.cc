/*
 * Serves large replies through one-time addresses. hold_reply stores the sealed file in the
 * shell's reply store, schedules a one-shot expiry timer and returns the JSON that names the
 * address. answer_reply accepts only a GET request from the editor's top page, takes the reply out
 * of the store by the token in the path, and answers with a read-only mapping of the file.
 */
#include "reply_address.h"

#include <libsoup/soup.h>

#include <chrono>
#include <memory>

#include "callback_context.h"
#include "json_writer.h"
#include "origin.h"
#include "scheme_response.h"
#include "sealed_file.h"
#include "shell_state.h"

namespace {

constexpr const char* kRefused = "this page may not fetch the application's replies";

// A one-shot timer; Shell is passed as a raw pointer, so it must outlive every pending timer.
gboolean expire_replies(gpointer data) {
  static_cast<Shell*>(data)->replies.expire(ReplyStore<MemoryFile>::Clock::now());
  return G_SOURCE_REMOVE;
}

// Only the editor's top page, on the trusted surface, fetching for itself.
bool from_editor_page(const Shell& shell, WebKitURISchemeRequest* request) {
  WebKitWebView* view = shell.editor.view();
  if (view == nullptr) return false;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const std::string sender =
      headers == nullptr ? std::string()
                         : request_sender(soup_message_headers_get_one(headers, "Origin"),
                                          soup_message_headers_get_one(headers, "Referer"));
  return is_editor_top_page(webkit_uri_scheme_request_get_web_view(request) == view,
                            webkit_web_view_get_uri(view), sender, shell.context.origin);
}

}  // namespace

std::string hold_reply(Shell& shell, MemoryFile reply) {
  const std::string token = shell.replies.put(std::move(reply), ReplyStore<MemoryFile>::Clock::now());
  // Frees an unfetched reply when its lifetime ends, whether or not anything else happens.
  const auto lifetime = std::chrono::ceil<std::chrono::milliseconds>(shell.replies.limits().lifetime);
  // The store drops a reply once its expiry time is at or before now, so rounding up and adding
  // one millisecond makes the timer fire after the expiry has passed: a lifetime of 30 s gives a
  // timer of 30001 ms. Each held reply starts its own timer.
  g_timeout_add(static_cast<guint>(lifetime.count()) + 1, expire_replies, &shell);
  std::string json = "{\"binaryReply\":";
  // The address combines the application origin, "/reply/" and the token, and is written as an
  // escaped JSON string under "binaryReply".
  append_json_string(json, std::string(app_config::kAppOrigin) + std::string(kReplyPath) + token);
  json += '}';
  return json;
}

void answer_reply(Shell& shell, WebKitURISchemeRequest* request, const std::string& path) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A request that names no method is treated like GET.
  if (method != nullptr && g_strcmp0(method, "GET") != 0) {
    finish_with_text(request, 405, "only GET");
    return;
  }
  // Checked before take, so a refused request leaves the reply in the store for the page.
  if (!from_editor_page(shell, request)) {
    finish_with_text(request, 403, kRefused);
    return;
  }
  std::optional<MemoryFile> reply =
      shell.replies.take(std::string_view(path).substr(kReplyPath.size()), ReplyStore<MemoryFile>::Clock::now());
  if (!reply) {
    finish_with_text(request, 404, "no such reply");
    return;
  }
  // Answered from a mapping of the file, which the answer's stream holds until WebKit
  // has read it.
  auto mapping = std::make_unique<SealedMapping>();
  if (int rc = SealedMapping::map(reply->fd().get(), mapping.get()); rc != 0) {
    finish_with_text(request, 500, std::string("the reply could not be read: ") + g_strerror(rc));
    return;
  }
  const void* data = mapping->data();
  const gsize size = mapping->size();
  // The GBytes takes ownership of the mapping and frees it through free_context only when its last
  // reference goes, after WebKit has read the body.
  GBytes* bytes = g_bytes_new_with_free_func(data, size, free_context<SealedMapping>, hand_over(std::move(mapping)));
  HeaderList headers = {{"Cache-Control", "no-store"}};
  // A development build's page has the development server's origin and reads the answer
  // across origins.
  if (shell.context.origin != app_config::kAppOrigin) {
    // The release build's page has the application origin itself and needs no such header.
    headers.emplace_back("Access-Control-Allow-Origin", shell.context.origin);
  }
  finish_scheme_bytes(request, 200, "application/octet-stream", bytes, headers);
  g_bytes_unref(bytes);
}
