#include "drafts.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "fs.h"
#include "fs_confined.h"
#include "os_error.h"
#include "project_files.h"

namespace {

constexpr std::string_view kCannotKeepDrafts = "저장하지 않은 내용을 보관할 수 없습니다: ";

std::string file_name_of(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The UTF-8 byte-order mark. The page drafts a file's text without it (its decoder
// drops it) and writes it again with a save, so that an edit never takes it away.
constexpr std::string_view kUtf8Mark = "\xef\xbb\xbf";

// Whether the file of the draft begins with the mark on disk now. A file that cannot be
// read has none: the save that follows says why it cannot be written, if it cannot.
bool begins_with_mark(const Draft& d) {
  fs::Fd root;
  std::string content;
  if (fs::open_root(d.root, &root) != 0 || fs::append_file_below(root, d.path, &content) != 0) return false;
  return content.starts_with(kUtf8Mark);
}

bool same_file(const Draft& d, std::string_view root, std::string_view path) {
  return d.root == root && d.path == path;
}

std::string drafts_json(const std::vector<Draft>& drafts) {
  nlohmann::json list = nlohmann::json::array();
  for (const Draft& d : drafts) {
    list.push_back({{"root", d.root}, {"path", d.path}, {"text", d.text}, {"base", d.base}});
  }
  nlohmann::json doc = {{"drafts", std::move(list)}};
  // Text that is not UTF-8 cannot come from the page; should it come anyway, a draft
  // with a replaced byte is better than no drafts file at all.
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The drafts of the file's text, or false when it holds no such list.
bool parse_drafts(const std::string& text, std::vector<Draft>* out) {
  const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return false;
  const auto list = doc.find("drafts");
  if (list == doc.end() || !list->is_array()) return false;
  std::vector<Draft> drafts;
  for (const auto& item : *list) {
    if (!item.is_object()) return false;
    const auto root = item.find("root");
    const auto path = item.find("path");
    const auto body = item.find("text");
    if (root == item.end() || path == item.end() || body == item.end() || !root->is_string() ||
        !path->is_string() || !body->is_string()) {
      return false;
    }
    // Without a base the draft still comes back; only the change on disk goes unsaid.
    const auto base = item.find("base");
    std::string base_text;
    if (base != item.end() && base->is_string()) base_text = base->get<std::string>();
    drafts.push_back({root->get<std::string>(), path->get<std::string>(), body->get<std::string>(),
                      std::move(base_text)});
  }
  *out = std::move(drafts);
  return true;
}

}  // namespace

Status DraftStore::open(std::string file_path) {
  file_path_ = std::move(file_path);
  drafts_.clear();
  if (int rc = fs::make_folders(fs::parent_of(file_path_)); rc != 0) {
    return error_with(kCannotKeepDrafts, os_error_text(rc));
  }
  fs::EntryKind kind;
  if (int rc = fs::entry_kind(file_path_, /*follow=*/true, &kind); rc != 0) {
    return error_with(kCannotKeepDrafts, os_error_text(rc));
  }
  if (kind == fs::EntryKind::Missing) return ok_status();
  std::string text;
  if (int rc = fs::read_file(file_path_, &text); rc != 0) {
    return error_with("보관한 내용을 읽을 수 없습니다: ", os_error_text(rc));
  }
  if (!parse_drafts(text, &drafts_)) return CommandError{"보관한 내용을 알아볼 수 없습니다."};
  return ok_status();
}

std::vector<Draft> DraftStore::for_root(std::string_view root) const {
  std::vector<Draft> out;
  for (const Draft& d : drafts_) {
    if (d.root == root) out.push_back(d);
  }
  return out;
}

Status DraftStore::put(std::string_view root, std::string_view path, std::string_view text,
                       std::string_view base) {
  auto it = std::find_if(drafts_.begin(), drafts_.end(),
                         [&](const Draft& d) { return same_file(d, root, path); });
  if (it == drafts_.end()) {
    drafts_.push_back({std::string(root), std::string(path), std::string(text), std::string(base)});
  } else {
    it->text = text;
    it->base = base;
  }
  return persist();
}

Status DraftStore::drop(std::string_view root, std::string_view path) {
  const auto removed = std::erase_if(drafts_, [&](const Draft& d) { return same_file(d, root, path); });
  if (removed == 0) return ok_status();
  return persist();
}

Status DraftStore::persist() const {
  if (file_path_.empty()) return ok_status();
  const std::string folder_path = fs::parent_of(file_path_);
  // The folder may have been removed while the program runs; make it again.
  if (int rc = fs::make_folders(folder_path); rc != 0) {
    return error_with(kCannotKeepDrafts, os_error_text(rc));
  }
  fs::Fd folder;
  if (int rc = fs::open_root(folder_path, &folder); rc != 0) {
    return error_with(kCannotKeepDrafts, os_error_text(rc));
  }
  if (int rc = fs::replace_file_at(folder, file_name_of(file_path_), drafts_json(drafts_)); rc != 0) {
    return error_with(kCannotKeepDrafts, os_error_text(rc));
  }
  return ok_status();
}

DraftsWritten write_drafts(DraftStore& store, std::string_view root) {
  DraftsWritten out;
  for (const Draft& d : store.for_root(root)) {
    const std::string content = begins_with_mark(d) ? std::string(kUtf8Mark) + d.text : d.text;
    if (auto st = write_project_file(d.root, d.path, content); !st) {
      out.failures.push_back(d.path + ": " + st.error().message);
      continue;
    }
    out.written.push_back(d.path);
    // The file holds the text now; a drafts file that cannot be rewritten only keeps a
    // draft that matches the file, which the next open finds equal and passes over.
    (void)store.drop(d.root, d.path);
  }
  return out;
}
