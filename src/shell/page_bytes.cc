#include "page_bytes.h"

#include <gio/gunixfdlist.h>

#include <cstdio>
#include <string>
#include <vector>

#include "callback_context.h"
#include "json_writer.h"
#include "page_bytes_message.h"
#include "reply_address.h"
#include "shell_state.h"

#ifndef OVELIN_WEB_EXTENSIONS_FROM_BINDIR
#define OVELIN_WEB_EXTENSIONS_FROM_BINDIR "../lib/ovelin-school-launcher/web-extensions"
#endif

namespace {

// Why replies go by address, said once per run: the first reason is the one that matters.
void say_once(const std::string& why) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "large replies go by reply address: %s\n", why.c_str());
}

// The extension's folder: beside the program in the build tree, or where the installed
// program's own folder says. Empty when neither holds the module.
std::string find_extension_folder(std::string* looked) {
  gchar* program = g_file_read_link("/proc/self/exe", nullptr);
  if (program == nullptr) {
    *looked = "the program's own path is unknown";
    return {};
  }
  gchar* folder = g_path_get_dirname(program);
  g_free(program);
  const std::vector<std::string> candidates = {
      std::string(folder) + "/web-extensions",
      std::string(folder) + "/" + OVELIN_WEB_EXTENSIONS_FROM_BINDIR,
  };
  g_free(folder);
  for (const std::string& candidate : candidates) {
    gchar* module = g_build_filename(candidate.c_str(), kExtensionFileName, nullptr);
    const bool there = g_file_test(module, G_FILE_TEST_IS_REGULAR);
    g_free(module);
    if (there) return candidate;
  }
  *looked = std::string("no ") + kExtensionFileName + " in " + candidates[0] + " nor " + candidates[1];
  return {};
}

struct Offer {
  std::string folder;
  std::string origin;
};

void on_initialize(WebKitWebContext* context, gpointer data) {
  const Offer& offer = *static_cast<const Offer*>(data);
  webkit_web_context_set_web_extensions_directory(context, offer.folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new(kExtensionDataType, offer.origin.c_str()));
}

struct Pending {
  Shell& shell;
  MemoryFile file;
  std::unique_ptr<PageReply> reply;
};

void by_address(Pending& p) { p.reply->resolve_json(hold_reply(p.shell, std::move(p.file))); }

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Pending> p = take_back<Pending>(data);
  GError* error = nullptr;
  WebKitUserMessage* answer = webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (answer == nullptr) {
    // Unhandled or lost: the page's process runs without our extension, or it ended
    // before it answered. The next listing tries again: a page's process that crashed
    // is replaced by a fresh one that has the extension, and a missing one costs each
    // listing one short trip before its address.
    say_once(std::string("the page's process did not take the reply: ") + error->message);
    g_error_free(error);
    by_address(*p);
    return;
  }
  GVariant* parameters = webkit_user_message_get_parameters(answer);
  const std::string text = parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)
                               ? g_variant_get_string(parameters, nullptr)
                               : "";
  if (g_strcmp0(webkit_user_message_get_name(answer), kPageBytesHeld) == 0 && !text.empty()) {
    std::string json = "{\"binaryReply\":";
    append_json_string(json, text);
    json += ",\"inPage\":true}";
    p->reply->resolve_json(json);
  } else {
    say_once("the page's process refused the reply: " + text);
    by_address(*p);
  }
  g_object_unref(answer);
}

}  // namespace

bool offer_web_extension(Shell& shell, WebKitWebContext* context) {
  std::string looked;
  const std::string folder = find_extension_folder(&looked);
  if (folder.empty()) {
    say_once(looked);
    return false;
  }
  // The web process sandbox does not show the extensions folder by itself: without this
  // the module is never loaded, and every reply would come back unhandled.
  webkit_web_context_add_path_to_sandbox(context, folder.c_str(), TRUE);
  g_signal_connect_data(context, "initialize-web-extensions", G_CALLBACK(on_initialize),
                        hand_over(std::make_unique<Offer>(Offer{folder, shell.context.origin})),
                        free_handler_context<Offer>, GConnectFlags(0));
  return true;
}

void send_binary_reply(Shell& shell, MemoryFile file, std::unique_ptr<PageReply> reply) {
  auto pending = std::make_unique<Pending>(Pending{shell, std::move(file), std::move(reply)});
  if (!shell.editor.web_extension()) {
    by_address(*pending);
    return;
  }
  GError* error = nullptr;
  GUnixFDList* fds = g_unix_fd_list_new();
  if (g_unix_fd_list_append(fds, pending->file.fd().get(), &error) < 0) {  // a duplicate
    say_once(std::string("the reply's file could not be sent: ") + error->message);
    g_error_free(error);
    g_object_unref(fds);
    by_address(*pending);
    return;
  }
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(kPageBytesMessage, nullptr, fds);
  g_object_unref(fds);
  webkit_web_view_send_message_to_page(shell.editor.view(), message, nullptr, on_sent, hand_over(std::move(pending)));
}
