// The answer to one page call: resolves the page's promise with JSON text or rejects it
// with a message. Holds its own reference, so it can be answered later (the folder
// picker answers after the pupil has chosen). Answer exactly once.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

class PageReply {
 public:
  PageReply(WebKitScriptMessageReply* reply, JSCContext* context);
  ~PageReply();
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;

  // The page-side interface parses the text, so a large result crosses the process
  // boundary as one string instead of a tree of JavaScript values.
  void resolve_json(const std::string& json);
  void reject(const std::string& message);

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};
