#include "virtual_server.h"

#include <map>
#include <memory>
#include <string_view>

#include "callback_context.h"
#include "origin.h"
#include "preview/preview_content_types.h"
#include "scheme_response.h"
#include "shell_state.h"
#include "virtual_server_cache.h"

namespace {

constexpr const char* kBadAddress = "파일 주소 형식이 올바르지 않습니다.";
constexpr const char* kNoClient = "가상 서버 클라이언트 창을 찾을 수 없습니다.";
constexpr const char* kTimedOut = "프로젝트 파일 응답 시간이 초과되었습니다.";
constexpr const char* kNotFound = "파일을 찾을 수 없습니다: ";

// Runs in the editor page's main world, where its listener lives. Resolves with
// { status, body (base64, for 200), mark, same, error } and never rejects.
//
// The page may take the question long after the request came: while it opens a project
// or loads the code editor, or while a dialog of its own shows, it runs nothing else. The
// limit therefore counts from the moment the page takes the question, and a timer that
// fires late (the page was busy past the limit) gives the reply, already on its way, the
// time it was not given: a busy page answers, and only a listener that takes a question
// and never replies is answered 504.
//
// The question names `known`, the mark of the bytes the shell holds for the file; the
// page answers `same` when its file is still that one, and marks what it sends. With a
// page it gives `alongside` the files the page links (GivenWithPage), each a text or a
// mark (preview/virtual-files.js, virtual_server_cache.h).
constexpr const char* kAskPage = R"JS(
const container = navigator.serviceWorker;
if (!container) return { status: 404 };
const channel = new MessageChannel();
const replied = new Promise((resolve) => { channel.port1.onmessage = (event) => resolve(event.data); });
const timedOutMark = {};
let timer;
const timedOut = new Promise((resolve) => {
  const wait = (since) => {
    timer = setTimeout(() => {
      const now = performance.now();
      if (now - since > timeoutMs * 1.5) wait(now);
      else resolve(timedOutMark);
    }, timeoutMs);
  };
  wait(performance.now());
});
container.dispatchEvent(new MessageEvent('message', {
  data: { type: 'GET_VIRTUAL_FILE', filePath, origin, known, alongside: true },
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
if (reply.same === true && known && reply.mark === known) return { status: 200, same: true };
let alongside = null;
if (reply.alongside && typeof reply.alongside === 'object') {
  alongside = {};
  for (const [path, value] of Object.entries(reply.alongside)) {
    if (typeof value === 'string') alongside[path] = { text: value };
    else if (value && typeof value === 'object' && typeof value.mark === 'string') alongside[path] = { mark: value.mark };
  }
}
const data = reply.data;
const mark = typeof reply.mark === 'string' ? reply.mark : null;
let bytes;
if (data instanceof Blob) bytes = new Uint8Array(await data.arrayBuffer());
else if (data instanceof ArrayBuffer) bytes = new Uint8Array(data);
else if (ArrayBuffer.isView(data)) bytes = new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
else bytes = new TextEncoder().encode(data === undefined || data === null ? '' : String(data));
let binary = '';
for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
return { status: 200, body: btoa(binary), mark, alongside };
)JS";

// The editor window: on the trusted surface, and its path ends with "/" or "/index.html".
bool is_editor_page(const Shell& shell) {
  WebKitWebView* view = shell.editor.view();
  if (view == nullptr) return false;
  const char* uri = webkit_web_view_get_uri(view);
  if (uri == nullptr || !on_trusted_surface(uri, shell.context.origin)) return false;
  GUri* parsed = g_uri_parse(uri, GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr);
  if (parsed == nullptr) return false;
  const std::string_view path = g_uri_get_path(parsed);
  const bool editor = path.ends_with("/") || path.ends_with("/index.html");
  g_uri_unref(parsed);
  return editor;
}

// The media files last given, per preview origin (virtual_server_cache.h).
VirtualFileCache& media_cache() {
  static VirtualFileCache cache;
  return cache;
}

// The files given with each origin's last page (virtual_server_cache.h).
GivenWithPage& given_with_page() {
  static GivenWithPage given;
  return given;
}

// One request waiting for the page. Nothing but the page's reply answers it: a page that
// is busy answers late, never not at all, and the reply always comes in the end, with an
// error if the page goes away (the watchdog loads the editor again after a hang, which
// ends the call too). Holds a reference on the request and on the known bytes.
struct Pending {
  Pending(WebKitURISchemeRequest* asked, std::string of_origin, std::string path, GBytes* known_bytes)
      : request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(asked))),
        origin(std::move(of_origin)),
        file_path(std::move(path)),
        known(known_bytes) {}
  ~Pending() {
    if (known != nullptr) g_bytes_unref(known);
    g_object_unref(request);
  }
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;

  WebKitURISchemeRequest* request;
  std::string origin;
  std::string file_path;
  GBytes* known;  // the cached bytes the page was told of, if any
};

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

// Notes what the page gave along with a page (see kAskPage).
void note_given_with_page(JSCValue* reply, const std::string& origin) {
  JSCValue* alongside = jsc_value_object_get_property(reply, "alongside");
  if (jsc_value_is_object(alongside)) {
    std::map<std::string, GivenWithPage::File> files;
    gchar** paths = jsc_value_object_enumerate_properties(alongside);
    for (gchar** path = paths; path != nullptr && *path != nullptr; ++path) {
      JSCValue* entry = jsc_value_object_get_property(alongside, *path);
      GivenWithPage::File file;
      if (has_string(entry, "text")) {
        file.is_text = true;
        file.text = string_property(entry, "text");
        files.emplace(*path, std::move(file));
      } else if (has_string(entry, "mark")) {
        file.mark = string_property(entry, "mark");
        files.emplace(*path, std::move(file));
      }
      g_object_unref(entry);
    }
    g_strfreev(paths);
    given_with_page().give(origin, std::move(files), g_get_monotonic_time());
  }
  g_object_unref(alongside);
}

// Answers a file's 200 with the service worker's headers and media type.
void finish_file(WebKitURISchemeRequest* request, const std::string& file_path, GBytes* body) {
  // The same table the service worker uses for its answers.
  finish_scheme_bytes(request, 200, std::string(content_type_for(file_path)), body,
                      {{"Cache-Control", "no-cache, no-store, must-revalidate"},
                       {"Pragma", "no-cache"},
                       {"Expires", "0"},
                       kReadableEverywhere.front()});
}

void page_answered(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Pending> pending = take_back<Pending>(data);
  WebKitURISchemeRequest* request = pending->request;
  GError* error = nullptr;
  JSCValue* reply = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (reply == nullptr) {
    // The page went away or threw before it could answer.
    finish_with_text(request, 500, error->message, kReadableEverywhere);
    g_error_free(error);
  } else {
    JSCValue* status_value = jsc_value_object_get_property(reply, "status");
    const int status = jsc_value_is_number(status_value) ? jsc_value_to_int32(status_value) : 404;
    g_object_unref(status_value);
    VirtualFileCache& cache = media_cache();
    if (status == 200) {
      JSCValue* same_value = jsc_value_object_get_property(reply, "same");
      const bool same = jsc_value_is_boolean(same_value) && jsc_value_to_boolean(same_value);
      g_object_unref(same_value);
      GBytes* body = nullptr;
      if (same && pending->known != nullptr) {
        body = g_bytes_ref(pending->known);
      } else {
        const std::string b64 = string_property(reply, "body");
        gsize size = 0;
        guchar* raw = g_base64_decode(b64.c_str(), &size);
        body = g_bytes_new_take(raw, size);
        const std::string mark = string_property(reply, "mark");
        if (mark.empty()) cache.forget(pending->origin, pending->file_path);
        else cache.put(pending->origin, pending->file_path, mark, body);
      }
      // Noted before the page goes out: the frame asks for its files once it has it.
      note_given_with_page(reply, pending->origin);
      finish_file(request, pending->file_path, body);
      g_bytes_unref(body);
    } else {
      cache.forget(pending->origin, pending->file_path);
      if (status == 504) {
        finish_with_text(request, 504, kTimedOut, kReadableEverywhere);
      } else {
        const std::string text = has_string(reply, "error") ? string_property(reply, "error")
                                                            : kNotFound + pending->file_path;
        // A status outside what HTTP allows would make WebKit drop the answer.
        finish_with_text(request, status >= 100 && status <= 599 ? status : 500, text, kReadableEverywhere);
      }
    }
    g_object_unref(reply);
  }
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

  // A file given with the page the frame has just been sent needs no question.
  if (auto given = given_with_page().take(origin, file_path, g_get_monotonic_time())) {
    if (given->is_text) {
      GBytes* body = g_bytes_new(given->text.data(), given->text.size());
      finish_file(request, file_path, body);
      g_bytes_unref(body);
      return;
    }
    auto [mark, bytes] = media_cache().find(origin, file_path);
    const bool held = bytes != nullptr && mark == given->mark;
    if (held) finish_file(request, file_path, bytes);
    if (bytes != nullptr) g_bytes_unref(bytes);
    if (held) return;
  }

  auto [known_mark, known_bytes] = media_cache().find(origin, file_path);
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "filePath", "s", file_path.c_str());
  g_variant_dict_insert(&args, "origin", "s", origin.c_str());
  g_variant_dict_insert(&args, "timeoutMs", "i", timeout_ms);
  g_variant_dict_insert(&args, "known", "s", known_mark.c_str());
  webkit_web_view_call_async_javascript_function(
      shell.editor.view(), kAskPage, -1, g_variant_dict_end(&args), nullptr, nullptr, nullptr, page_answered,
      hand_over(std::make_unique<Pending>(request, origin, std::move(file_path), known_bytes)));
}
