/*
 * Keeps references to one page call's script message reply and its JavaScript context from
 * construction until destruction, so the call can be answered after its handler has returned;
 * resolve_json returns the text as a JavaScript string, and reject returns an error message.
 */
#include "page_reply.h"

PageReply::PageReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

PageReply::~PageReply() {
  webkit_script_message_reply_unref(reply_);
  g_object_unref(context_);
}

void PageReply::resolve_json(const std::string& json) {
  GBytes* bytes = g_bytes_new_static(json.data(), json.size());
  JSCValue* value = jsc_value_new_string_from_bytes(context_, bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(reply_, value);
  g_object_unref(value);
}

void PageReply::reject(const std::string& message) {
  webkit_script_message_reply_return_error_message(reply_, message.c_str());
}
