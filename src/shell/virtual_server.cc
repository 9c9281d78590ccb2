#include "virtual_server.h"

#include <string_view>

#include "origin.h"
#include "preview_content_types.h"
#include "scheme_response.h"
#include "shell_state.h"

namespace {

constexpr const char* kBadAddress = "파일 주소 형식이 올바르지 않습니다.";
constexpr const char* kNoClient = "가상 서버 클라이언트 창을 찾을 수 없습니다.";
constexpr const char* kTimedOut = "프로젝트 파일 응답 시간이 초과되었습니다.";
constexpr const char* kNotFound = "파일을 찾을 수 없습니다: ";

// Runs in the editor page's main world, where its listener lives. Resolves with
// { status, body (base64, for 200), error } and never rejects.
constexpr const char* kAskPage = R"JS(
const container = navigator.serviceWorker;
if (!container) return { status: 404 };
const channel = new MessageChannel();
const replied = new Promise((resolve) => { channel.port1.onmessage = (event) => resolve(event.data); });
const timedOutMark = {};
let timer;
const timedOut = new Promise((resolve) => { timer = setTimeout(() => resolve(timedOutMark), timeoutMs); });
container.dispatchEvent(new MessageEvent('message', {
  data: { type: 'GET_VIRTUAL_FILE', filePath, origin },
  ports: [channel.port2],
}));
const reply = await Promise.race([replied, timedOut]);
clearTimeout(timer);
channel.port1.close();
if (reply === timedOutMark) return { status: 504 };
if (reply === null || typeof reply !== 'object') return { status: 404 };
if (reply.status !== 200) {
  return {
    status: typeof reply.status === 'number' ? reply.status : 404,
    error: reply.error === undefined ? null : String(reply.error),
  };
}
const data = reply.data;
let bytes;
if (data instanceof Blob) bytes = new Uint8Array(await data.arrayBuffer());
else if (data instanceof ArrayBuffer) bytes = new Uint8Array(data);
else if (ArrayBuffer.isView(data)) bytes = new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
else bytes = new TextEncoder().encode(data === undefined || data === null ? '' : String(data));
let binary = '';
for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
return { status: 200, body: btoa(binary) };
)JS";

// The editor window: on the trusted surface, and its path ends with "/" or "/index.html".
bool is_editor_page(const Shell& shell) {
  if (shell.view == nullptr) return false;
  const char* uri = webkit_web_view_get_uri(shell.view);
  if (uri == nullptr || !on_trusted_surface(uri, shell.context.origin)) return false;
  GUri* parsed = g_uri_parse(uri, GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr);
  if (parsed == nullptr) return false;
  const std::string_view path = g_uri_get_path(parsed);
  const bool editor = path.ends_with("/") || path.ends_with("/index.html");
  g_uri_unref(parsed);
  return editor;
}

// One request waiting for the page. Two things may answer it, the page's reply and the
// native timer, and whichever comes first does; the page's reply always comes in the end
// (with an error if the page goes away), so it is the one that frees this.
struct Pending {
  WebKitURISchemeRequest* request;  // referenced until freed
  std::string file_path;
  guint timer = 0;                  // 0 once fired or removed
  bool answered = false;
};

gboolean time_out(gpointer data) {
  Pending* pending = static_cast<Pending*>(data);
  pending->timer = 0;
  pending->answered = true;
  finish_with_text(pending->request, 504, kTimedOut, kReadableEverywhere);
  return G_SOURCE_REMOVE;
}

std::string string_property(JSCValue* object, const char* name) {
  JSCValue* v = jsc_value_object_get_property(object, name);
  std::string text;
  if (jsc_value_is_string(v)) {
    gchar* s = jsc_value_to_string(v);
    text = s;
    g_free(s);
  }
  g_object_unref(v);
  return text;
}

bool has_string(JSCValue* object, const char* name) {
  JSCValue* v = jsc_value_object_get_property(object, name);
  const bool is = jsc_value_is_string(v);
  g_object_unref(v);
  return is;
}

void page_answered(GObject* source, GAsyncResult* result, gpointer data) {
  Pending* pending = static_cast<Pending*>(data);
  WebKitURISchemeRequest* request = pending->request;
  GError* error = nullptr;
  JSCValue* reply = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (pending->timer != 0) g_source_remove(pending->timer);
  if (pending->answered) {
    // Too late: the request had its 504 already.
    if (reply != nullptr) g_object_unref(reply);
    if (error != nullptr) g_error_free(error);
  } else if (reply == nullptr) {
    // The page went away or threw before it could answer.
    finish_with_text(request, 500, error->message, kReadableEverywhere);
    g_error_free(error);
  } else {
    JSCValue* status_value = jsc_value_object_get_property(reply, "status");
    const int status = jsc_value_is_number(status_value) ? jsc_value_to_int32(status_value) : 404;
    g_object_unref(status_value);
    if (status == 200) {
      const std::string b64 = string_property(reply, "body");
      gsize size = 0;
      guchar* raw = g_base64_decode(b64.c_str(), &size);
      std::string body(reinterpret_cast<const char*>(raw), size);
      g_free(raw);
      // The same table the service worker uses for its answers.
      finish_scheme_request(request, 200, std::string(content_type_for(pending->file_path)), std::move(body),
                            {{"Cache-Control", "no-cache, no-store, must-revalidate"},
                             {"Pragma", "no-cache"},
                             {"Expires", "0"},
                             kReadableEverywhere.front()});
    } else if (status == 504) {
      finish_with_text(request, 504, kTimedOut, kReadableEverywhere);
    } else {
      const std::string text = has_string(reply, "error") ? string_property(reply, "error")
                                                          : kNotFound + pending->file_path;
      // A status outside what HTTP allows would make WebKit drop the answer.
      finish_with_text(request, status >= 100 && status <= 599 ? status : 500, text, kReadableEverywhere);
    }
    g_object_unref(reply);
  }
  g_object_unref(request);
  delete pending;
}

// The project path a request names, still percent-encoded: what follows the first mark,
// or, outside it, the whole path. The preview origin holds nothing but the project, so
// its root is the project's root, as on the loopback preview server: a pupil's
// root-relative "/img/a.png" (resolved against the origin's root) names img/a.png. A
// folder asks for its index.html.
std::string encoded_file_path(const std::string& path) {
  const std::size_t mark = path.find(kVirtualServerMark);
  std::string encoded = mark != std::string::npos ? path.substr(mark + kVirtualServerMark.size())
                                                  : path.substr(path.starts_with('/') ? 1 : 0);
  if (encoded.empty() || encoded.back() == '/') encoded += "index.html";
  return encoded;
}

}  // namespace

void answer_virtual_request(Shell& shell, WebKitURISchemeRequest* request, const std::string& origin,
                            const std::string& path, int timeout_ms) {
  std::string encoded = encoded_file_path(path);

  // The same test as decodeURIComponent: every escape complete, and UTF-8 once decoded.
  gchar* decoded = g_uri_unescape_string(encoded.c_str(), nullptr);
  if (decoded == nullptr || !g_utf8_validate(decoded, -1, nullptr)) {
    g_free(decoded);
    finish_with_text(request, 400, kBadAddress, kReadableEverywhere);
    return;
  }
  std::string file_path = decoded;
  g_free(decoded);

  if (!is_editor_page(shell)) {
    finish_with_text(request, 404, kNoClient, kReadableEverywhere);
    return;
  }

  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "filePath", "s", file_path.c_str());
  g_variant_dict_insert(&args, "origin", "s", origin.c_str());
  g_variant_dict_insert(&args, "timeoutMs", "i", timeout_ms);
  auto* pending = new Pending{request, std::move(file_path)};
  g_object_ref(request);
  pending->timer = g_timeout_add(static_cast<guint>(timeout_ms), time_out, pending);
  webkit_web_view_call_async_javascript_function(shell.view, kAskPage, -1, g_variant_dict_end(&args), nullptr,
                                                 nullptr, nullptr, page_answered, pending);
}
