// The page-to-native command interface: routes a call by its exact name, takes each
// argument by its key and answers with JSON text, raw bytes (list_project_files, whose
// files' bytes would be some four times their size as JSON numbers) or one rejection
// value.
// Threading: called on the thread that delivers the page's call (the UI thread); every
// command runs to completion there before the call is answered.
#pragma once

#include <string>
#include <string_view>

#include "memory_file.h"
#include "platform.h"
#include "preview/preview_server_store.h"

// What the page sent as the command's arguments.
struct CommandPayload {
  enum class Kind { Json, Bytes };
  Kind kind = Kind::Json;
  std::string_view data;  // JSON text, or the raw bytes

  static CommandPayload json(std::string_view text) { return {Kind::Json, text}; }
  static CommandPayload bytes(std::string_view raw) { return {Kind::Bytes, raw}; }
};

struct CommandReply {
  enum class Kind {
    NotHandled,  // not one of our commands; the call is left to the shell
    Resolved,    // json holds the result as JSON text
    Bytes,       // file holds the result in its binary form (listing_reply.h), sealed
    Rejected,    // message holds the rejection's text, as the page receives it
  };
  Kind kind = Kind::NotHandled;
  std::string json;
  std::string message;
  MemoryFile file;
};

CommandReply invoke_handler(std::string_view command, const CommandPayload& payload,
                            AppHandle& app, ServerStore& store);

// The shell's rejection text for a name that no command has.
std::string unknown_command_text(std::string_view command);
