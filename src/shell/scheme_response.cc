#include "scheme_response.h"

#include <libsoup/soup.h>

#include <memory>
#include <string_view>

#include "callback_context.h"
#include "http_reasons.h"
#include "scheme_stream.h"

namespace {

// The program's phrase for the status, or none for WebKit to give its own.
const char* reason_of(guint status) {
  const std::string_view phrase = reason_phrase_of(status);
  return phrase.empty() ? nullptr : phrase.data();
}

}  // namespace

void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& media_type,
                           std::string body, const HeaderList& headers) {
  // The GBytes owns a heap copy of the body and frees it when WebKit is done reading.
  auto owner = std::make_unique<std::string>(std::move(body));
  const char* data = owner->data();
  const gsize size = owner->size();
  GBytes* bytes = g_bytes_new_with_free_func(data, size, free_context<std::string>, hand_over(std::move(owner)));
  finish_scheme_bytes(request, status, media_type, bytes, headers);
  g_bytes_unref(bytes);
}

void finish_scheme_bytes(WebKitURISchemeRequest* request, int status, const std::string& media_type,
                         GBytes* body, const HeaderList& headers) {
  const gsize size = g_bytes_get_size(body);
  GInputStream* stream = scheme_body_stream(body);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  // WebKit drops an answer whose status lies outside what HTTP allows.
  const guint code = status >= 100 && status <= 599 ? static_cast<guint>(status) : 500u;
  webkit_uri_scheme_response_set_status(response, code, reason_of(code));
  webkit_uri_scheme_response_set_content_type(response, media_type.c_str());

  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(soup_headers, "Content-Type", media_type.c_str());
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);  // takes ownership

  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void finish_with_text(WebKitURISchemeRequest* request, int status, const std::string& text,
                      const HeaderList& headers) {
  finish_scheme_request(request, status, "text/plain; charset=utf-8", text, headers);
}
