#include "command_handler.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <unordered_set>

#include "base64.h"
#include "desktop_project.h"
#include "draft_command.h"
#include "file_version.h"
#include "listing_reply.h"
#include "preview/preview_browser.h"
#include "preview/preview_server.h"
#include "project_files.h"
#include "project_versions.h"
#include "records.h"
#include "utf8.h"

namespace {

CommandReply rejected_with(std::string message) {
  CommandReply r;
  r.kind = CommandReply::Kind::Rejected;
  r.message = std::move(message);
  return r;
}

// Takes the page's arguments by key, in the command's order. The first key that cannot
// be taken ends the call: later keys are not looked at.
class Args {
 public:
  Args(std::string_view command, const CommandPayload& payload)
      : command_(command), payload_(payload) {}

  std::optional<std::string> take(const char* key) {
    if (!take_any(key)) return std::nullopt;
    auto it = value_.find(key);
    if (!it->is_string()) {
      fail(key, "must hold a string");
      return std::nullopt;
    }
    return it->get<std::string>();
  }

  // The object at key, for a command whose argument is a map rather than a text.
  std::optional<nlohmann::json> take_object(const char* key) {
    if (!take_any(key)) return std::nullopt;
    auto it = value_.find(key);
    if (!it->is_object()) {
      fail(key, "must hold an object");
      return std::nullopt;
    }
    return *it;
  }

  // The texts at key, for a command that takes a list of them.
  std::optional<std::unordered_set<std::string>> take_text_set(const char* key) {
    if (!take_any(key)) return std::nullopt;
    auto it = value_.find(key);
    const auto not_text = [](const nlohmann::json& item) { return !item.is_string(); };
    if (!it->is_array() || std::any_of(it->begin(), it->end(), not_text)) {
      fail(key, "must hold an array of strings");
      return std::nullopt;
    }
    std::unordered_set<std::string> texts;
    for (const auto& item : *it) texts.insert(item.get<std::string>());
    return texts;
  }

  CommandReply rejection() const { return rejected_with(error_); }

 private:
  // Whether the arguments hold key, with any value; else the reason is kept.
  bool take_any(const char* key) {
    if (payload_.kind == CommandPayload::Kind::Bytes) {
      fail(key, "cannot be taken from a bytes payload");
      return false;
    }
    if (!parsed_) {
      parsed_ = true;
      value_ = nlohmann::json::parse(payload_.data, nullptr, /*allow_exceptions=*/false);
    }
    // Text that is no JSON at all (a lone surrogate escape, a cut-off text) names no
    // key: saying one is missing would send the pupil's helper looking in the wrong place.
    if (value_.is_discarded()) {
      error_ = "invalid arguments for command `" + std::string(command_) +
               "`: the arguments could not be read as JSON text";
      return false;
    }
    if (!value_.is_object()) {
      fail(key, "is missing");
      return false;
    }
    if (value_.find(key) == value_.end()) {
      fail(key, "is missing");
      return false;
    }
    return true;
  }

 public:
  // An optional key, read only when the required ones before it were taken. Absent (or
  // null) leaves *out as it is; a value of another shape fails the call as a missing
  // required key would. Return false on failure.
  bool take_optional_flag(const char* key, bool* out) {
    const nlohmann::json* v = optional(key);
    if (v == nullptr) return error_.empty();
    if (!v->is_boolean()) return fail_optional(key, "must hold true or false");
    *out = v->get<bool>();
    return true;
  }

  // An optional key that holds one of the given words (absent or null: none of them).
  bool take_optional_word(const char* key, std::initializer_list<std::string_view> words,
                          const char* shape, std::string* out) {
    const nlohmann::json* v = optional(key);
    if (v == nullptr) return error_.empty();
    if (!v->is_string()) return fail_optional(key, shape);
    const auto& word = v->get_ref<const std::string&>();
    for (std::string_view w : words) {
      if (word == w) {
        *out = word;
        return true;
      }
    }
    return fail_optional(key, shape);
  }

  // A required key's value found not to hold what the call needs of it, once read.
  CommandReply rejected_value(const char* key, const char* what) {
    fail(key, what);
    return rejection();
  }

  // A file's version as the listing and each save's answer give it:
  // {"size": number, "modified": number, "hash": "16 hex digits"}.
  bool take_optional_version(const char* key, std::optional<FileVersion>* out) {
    const nlohmann::json* v = optional(key);
    if (v == nullptr) return error_.empty();
    const char* shape = "must hold a file version {size, modified, hash}";
    if (!v->is_object()) return fail_optional(key, shape);
    const auto size = v->find("size"), modified = v->find("modified"), hash = v->find("hash");
    if (size == v->end() || !size->is_number_unsigned() || modified == v->end() ||
        !modified->is_number_integer() || hash == v->end() || !hash->is_string()) {
      return fail_optional(key, shape);
    }
    FileVersion version{size->get<uint64_t>(), modified->get<int64_t>(), 0};
    if (!parse_hash_text(hash->get_ref<const std::string&>(), &version.hash)) return fail_optional(key, shape);
    *out = version;
    return true;
  }

 private:
  void fail(const char* key, const char* what) {
    error_ = "invalid arguments for command `" + std::string(command_) + "`: the required key `" +
             key + "` " + what;
  }

  // The optional key's value, or null when it is absent or JSON null. Called after the
  // required keys, so the arguments are parsed and an object.
  const nlohmann::json* optional(const char* key) {
    if (!error_.empty() || !parsed_ || !value_.is_object()) return nullptr;
    auto it = value_.find(key);
    if (it == value_.end() || it->is_null()) return nullptr;
    return &*it;
  }

  bool fail_optional(const char* key, const char* what) {
    error_ = "invalid arguments for command `" + std::string(command_) + "`: the optional key `" + key +
             "` " + what;
    return false;
  }

  std::string_view command_;
  const CommandPayload& payload_;
  bool parsed_ = false;
  nlohmann::json value_;
  std::string error_;
};

CommandReply resolved(std::string json) {
  CommandReply r;
  r.kind = CommandReply::Kind::Resolved;
  r.json = std::move(json);
  return r;
}

CommandReply resolved_bytes(MemoryFile file) {
  CommandReply r;
  r.kind = CommandReply::Kind::Bytes;
  r.file = std::move(file);
  return r;
}

CommandReply rejected(const CommandError& e) { return rejected_with(e.message); }

template <typename T, typename ToJson>
CommandReply reply(const Result<T>& r, ToJson to_json_text) {
  if (!r) return rejected(r.error());
  return resolved(to_json_text(r.value()));
}

CommandReply reply(const Status& s) { return s ? resolved("null") : rejected(s.error()); }

using Handler = CommandReply (*)(Args&, AppHandle&, ServerStore&);

struct Command {
  std::string_view name;
  Handler run;
};

const Command kCommands[] = {
    {"create_desktop_project",
     [](Args& args, AppHandle& app, ServerStore&) {
       auto name = args.take("projectName");
       if (!name) return args.rejection();
       return reply(create_desktop_project(app, *name),
                    [](const CreatedProject& p) { return to_json(p); });
     }},
    {"list_project_files",
     [](Args& args, AppHandle&, ServerStore&) {
       auto folder = args.take("folderPath");
       if (!folder) return args.rejection();
       Result<MemoryFile> listing = list_project_binary(*folder);
       if (!listing) return rejected(listing.error());
       return resolved_bytes(std::move(listing).value());
     }},
    // The two halves of a re-read that reads only what changed: each listed file's size
    // and time, then the bytes of those the page names. Confined as the listing is: the
    // same walk from the found project folder, the same rules, no link followed.
    {"list_project_versions",
     [](Args& args, AppHandle&, ServerStore&) {
       auto folder = args.take("folderPath");
       if (!folder) return args.rejection();
       return reply(list_project_versions(*folder),
                    [](const std::vector<ListedVersion>& v) { return to_json(v); });
     }},
    {"read_project_files",
     [](Args& args, AppHandle&, ServerStore&) {
       auto folder = args.take("folderPath");
       if (!folder) return args.rejection();
       auto files = args.take_text_set("filePaths");
       if (!files) return args.rejection();
       Result<MemoryFile> listing = read_project_files(*folder, *files);
       if (!listing) return rejected(listing.error());
       return resolved_bytes(std::move(listing).value());
     }},
    {"write_project_file",
     [](Args& args, AppHandle&, ServerStore&) {
       auto folder = args.take("folderPath");
       if (!folder) return args.rejection();
       auto file = args.take("filePath");
       if (!file) return args.rejection();
       auto content = args.take("content");
       if (!content) return args.rejection();
       WriteConditions conditions;
       // "base64": content spells the file's bytes, for a file that its text alone would
       // not give back (a byte-order mark, text that is not UTF-8) and that is written
       // as it came; without it, content is the text, written as UTF-8.
       std::string encoding;
       if (!args.take_optional_version("expectedVersion", &conditions.expected) ||
           !args.take_optional_flag("createOnly", &conditions.create_only) ||
           !args.take_optional_word("contentEncoding", {"base64"}, "must hold \"base64\"", &encoding)) {
         return args.rejection();
       }
       if (!encoding.empty()) {
         std::string bytes;
         if (!decode_base64(*content, &bytes)) {
           return args.rejected_value("content", "must hold base64 text when `contentEncoding` is \"base64\"");
         }
         *content = std::move(bytes);
       }
       return reply(write_project_file(*folder, *file, *content, conditions),
                    [](const FileVersion& v) { return to_json(v); });
     }},
    {"rename_project_file",
     [](Args& args, AppHandle&, ServerStore&) {
       auto folder = args.take("folderPath");
       if (!folder) return args.rejection();
       auto from = args.take("oldFilePath");
       if (!from) return args.rejection();
       auto to = args.take("newFilePath");
       if (!to) return args.rejection();
       return reply(rename_project_file(*folder, *from, *to));
     }},
    {"delete_project_file",
     [](Args& args, AppHandle&, ServerStore&) {
       auto folder = args.take("folderPath");
       if (!folder) return args.rejection();
       auto file = args.take("filePath");
       if (!file) return args.rejection();
       return reply(delete_project_file(*folder, *file));
     }},
    {"start_project_server",
     [](Args& args, AppHandle& app, ServerStore& store) {
       auto folder = args.take("folderPath");
       if (!folder) return args.rejection();
       return reply(start_project_server(*folder, store, app.urls),
                    [](const ProjectServerInfo& info) { return to_json(info); });
     }},
    {"stop_project_server",
     [](Args&, AppHandle&, ServerStore& store) {
       // Takes nothing from the page: whatever it sent (extra keys, bytes) is not read.
       return reply(stop_project_server(store));
     }},
    {"open_project_url",
     [](Args& args, AppHandle& app, ServerStore&) {
       auto url = args.take("url");
       if (!url) return args.rejection();
       return reply(open_project_url(app.urls, *url));
     }},
    {"keep_project_drafts",
     [](Args& args, AppHandle& app, ServerStore&) {
       auto folder = args.take("folderPath");
       if (!folder) return args.rejection();
       auto changes = args.take_object("changes");
       if (!changes) return args.rejection();
       if (app.drafts == nullptr) return rejected_with("drafts are not kept in this program");
       return reply(keep_project_drafts(*app.drafts, *folder, *changes),
                    [](const std::string& json) { return json; });
     }},
};

}  // namespace

CommandReply invoke_handler(std::string_view command, const CommandPayload& payload,
                            AppHandle& app, ServerStore& store) {
  // Exact, byte-for-byte and case-sensitive: no trimming or normalisation.
  for (const Command& c : kCommands) {
    if (c.name == command) {
      Args args(c.name, payload);
      return c.run(args, app, store);
    }
  }
  return {};
}

std::string unknown_command_text(std::string_view command) {
  return "command `" + to_valid_utf8(command) + "` not found";
}
