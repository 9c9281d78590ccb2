// Our web process extension: hands a reply the UI process built in a sealed memory file
// (memory_file.h) to the editor page as an ArrayBuffer over a mapping of that file, so
// that its bytes never go through WebKit's loading path (which carries a large answer in
// thousands of small messages) nor get copied at all.
//
// The UI process sends the file's descriptor in a user message to the editor's page; the
// extension maps it (sealed_file.h), holds it under a fresh one-time token and answers
// with the token; the bridge then resolves the page's call with it, and the page's command
// module takes the bytes once by calling kTakeReplyFunction. Untaken replies expire as
// the UI process's do (reply_store.h), and a new document in the main frame drops what
// its page left untaken.
//
// Who may take: the function is defined only in the main frame of a page of the trusted
// surface (origin.h), in the page's own script world. Frames (the preview frame runs
// pupils' code on the preview origin), pupils' pages and other pages never have it, and a
// frame of another origin cannot reach the main frame's. Messages are taken only for a
// page that shows the trusted surface.
//
// Threading: the web process's main thread only (WebKit's signals, the page's calls and
// the expiry timeouts all run there).
#include <gio/gunixfdlist.h>
#include <webkit2/webkit-web-extension.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "big_buffer.h"
#include "origin.h"
#include "page_bytes_message.h"
#include "reply_store.h"
#include "sealed_file.h"

namespace {

using PageReplies = ReplyStore<SealedFile>;

struct Extension {
  std::string origin;                  // the application's, from the UI process
  std::map<guint64, PageReplies> pages;  // by page id, while the page lives
};

// Lives as long as the web process: WebKit never unloads an extension.
Extension* extension = nullptr;

gpointer id_data(guint64 id) { return reinterpret_cast<gpointer>(static_cast<uintptr_t>(id)); }
guint64 id_of(gpointer data) { return static_cast<guint64>(reinterpret_cast<uintptr_t>(data)); }

// The one rule: a page of the trusted surface shown in the main frame. `shown` is the
// main frame's address; the one asking is that same frame.
bool is_editor_page(bool main_frame, const char* shown) {
  return is_editor_top_page(main_frame, shown, shown ? shown : "", extension->origin);
}

gboolean expire_page(gpointer data) {
  auto it = extension->pages.find(id_of(data));
  if (it != extension->pages.end()) it->second.expire(PageReplies::Clock::now());
  return G_SOURCE_REMOVE;
}

void answer(WebKitUserMessage* message, const char* name, const std::string& text) {
  webkit_user_message_send_reply(message, webkit_user_message_new(name, g_variant_new_string(text.c_str())));
}

gboolean on_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), kPageBytesMessage) != 0) return FALSE;
  if (!is_editor_page(true, webkit_web_page_get_uri(page))) {
    answer(message, kPageBytesRefused, "the page is not the editor's own");
    return TRUE;
  }
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  if (fds == nullptr || g_unix_fd_list_get_length(fds) != 1) {
    answer(message, kPageBytesRefused, "the message holds no single file");
    return TRUE;
  }
  GError* error = nullptr;
  const int fd = g_unix_fd_list_get(fds, 0, &error);  // a duplicate of our own
  if (fd < 0) {
    answer(message, kPageBytesRefused, std::string("the file could not be taken: ") + error->message);
    g_error_free(error);
    return TRUE;
  }
  SealedFile file;
  if (int rc = SealedFile::adopt(fd, &file); rc != 0) {
    answer(message, kPageBytesRefused, std::string("the file is not a sealed reply: ") + g_strerror(rc));
    return TRUE;
  }
  const guint64 id = webkit_web_page_get_id(page);
  PageReplies& replies = extension->pages[id];
  const std::string token = replies.put(std::move(file), PageReplies::Clock::now());
  const auto lifetime = std::chrono::ceil<std::chrono::milliseconds>(replies.limits().lifetime);
  g_timeout_add(static_cast<guint>(lifetime.count()) + 1, expire_page, id_data(id));
  answer(message, kPageBytesHeld, token);
  return TRUE;
}

// The page's call: the bytes under the token as an ArrayBuffer, once; else null.
JSCValue* take_reply(const char* token, gpointer data) {
  JSCContext* context = jsc_context_get_current();
  auto it = extension->pages.find(id_of(data));
  if (token == nullptr || it == extension->pages.end()) return jsc_value_new_null(context);
  std::optional<SealedFile> file = it->second.take(token, PageReplies::Clock::now());
  if (!file) return jsc_value_new_null(context);
  JSCValue* bytes = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, file->size());
  if (bytes == nullptr) return jsc_value_new_null(context);  // past the engine's buffer limit
  gsize length = 0;
  auto* room = static_cast<char*>(jsc_value_typed_array_get_data(bytes, &length));
  // A large buffer is fresh memory that the copy faults in, a 4 KiB page at a time unless
  // asked otherwise, at a cost far above the copy's own on a busy machine.
  hint_huge_pages(room, length);
  if (length != file->size() || (length > 0 && file->read_into(room) != 0)) {
    g_object_unref(bytes);
    return jsc_value_new_null(context);
  }
  JSCValue* buffer = jsc_value_typed_array_get_buffer(bytes);
  g_object_unref(bytes);
  return buffer;
}

void on_window_object_cleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  const guint64 id = webkit_web_page_get_id(page);
  // A new document: the one that asked for the pending replies is gone.
  auto it = extension->pages.find(id);
  if (it != extension->pages.end()) it->second.clear();
  if (!is_editor_page(true, webkit_frame_get_uri(frame))) return;

  JSCContext* context = webkit_frame_get_js_context(frame);
  JSCValue* take = jsc_value_new_function(context, kTakeReplyFunction, G_CALLBACK(take_reply), id_data(id),
                                          nullptr, JSC_TYPE_VALUE, 1, G_TYPE_STRING);
  JSCValue* global = jsc_context_get_global_object(context);
  // Not writable, not enumerable, not configurable: a script of the page cannot swap it.
  jsc_value_object_define_property_data(global, kTakeReplyFunction, JSCValuePropertyFlags(0), take);
  g_object_unref(global);
  g_object_unref(take);
  g_object_unref(context);
}

void on_page_gone(gpointer data, GObject*) { extension->pages.erase(id_of(data)); }

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_message), nullptr);
  g_object_weak_ref(G_OBJECT(page), on_page_gone, id_data(webkit_web_page_get_id(page)));
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* web_extension,
                                                                               const GVariant* data) {
  // Without the origin nothing is trusted: the extension stays out of the way, and the
  // UI process, finding its message unhandled, sends replies by address instead.
  auto* variant = const_cast<GVariant*>(data);
  if (variant == nullptr || !g_variant_is_of_type(variant, G_VARIANT_TYPE(kExtensionDataType))) return;
  const gchar* origin = nullptr;
  g_variant_get_child(variant, 0, "&s", &origin);
  extension = new Extension{origin, {}};
  g_signal_connect(web_extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
}
