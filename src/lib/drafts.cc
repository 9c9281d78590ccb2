#include "drafts.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <nlohmann/json.hpp>

#include "fs.h"
#include "fs_confined.h"
#include "lock_wait.h"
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

// How deep a drafts file may nest its arrays and objects: its own shape is three levels
// deep (the file, its list, a draft), and "some tens" leaves room for whatever a later
// version adds.
constexpr int kDraftsDepth = 32;

// Whether the JSON text nests at most `most` deep, brackets inside strings not counted.
// The parser builds every level before it can tell the shape is wrong, and a damaged
// file of 15 MB of "[" took it seconds and a gigabyte before the window could show.
bool nests_at_most(std::string_view text, int most) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > most) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// The drafts of the file's text, or false when it holds no such list.
bool parse_drafts(const std::string& text, std::vector<Draft>* out) {
  if (!nests_at_most(text, kDraftsDepth)) return false;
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

// Failures that say nothing of the file itself, only of the moment (too many open
// files, no memory): the file is left where it is and read again with the next change.
bool says_nothing_of_the_file(int rc) {
  return rc == EMFILE || rc == ENFILE || rc == ENOMEM || rc == EINTR || rc == EAGAIN;
}

void apply(std::vector<Draft>& drafts, const std::string& root, const std::string& path,
           const std::optional<Draft>& draft) {
  auto it = std::find_if(drafts.begin(), drafts.end(), [&](const Draft& d) { return same_file(d, root, path); });
  if (!draft) {
    if (it != drafts.end()) drafts.erase(it);
  } else if (it == drafts.end()) {
    drafts.push_back(*draft);
  } else {
    *it = *draft;
  }
}

// What a draft of this size adds to the drafts file at the least: its texts, written
// out unescaped.
size_t least_bytes_of(std::string_view root, std::string_view path, std::string_view text, std::string_view base) {
  return root.size() + path.size() + text.size() + base.size();
}

std::string megabytes(uint64_t bytes) {
  return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)) + "MB";
}

// How many dated names are tried before the move gives up: more files set aside in one
// second than this come only from a fault that would go on for ever.
constexpr int kSetAsideNameTries = 100;

}  // namespace

std::string set_aside_name(const std::string& name, std::time_t when, int n) {
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ending = dot == std::string::npos ? "" : name.substr(dot);
  std::tm local{};
  localtime_r(&when, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &local);
  std::string out = stem + "-unread-" + date;
  if (n > 1) out += "-" + std::to_string(n);
  return out + ending;
}

DraftsNotice set_aside_notice(const SetAside& s) {
  if (s.to.empty()) {
    return {
        "보관해 둔 저장하지 않은 내용을 읽을 수 없고, 다른 이름으로 옮기지도 못했습니다.",
        "파일: " + s.from + "\n옮기지 못한 까닭: " + s.error +
            "\n\n이 파일은 그대로 두고 덮어쓰지 않습니다. 이번에 프로그램을 쓰는 동안 저장하지 않은 내용은 "
            "따로 보관되지 않으니, 파일을 자주 저장하세요.",
    };
  }
  const std::string what = s.why == SetAside::Why::TooLarge
                               ? "보관해 둔 저장하지 않은 내용이 너무 커서(" + megabytes(s.bytes) +
                                     ") 읽지 않고 다른 이름으로 옮겨 두었습니다."
                               : "보관해 둔 저장하지 않은 내용을 읽을 수 없어 다른 이름으로 옮겨 두었습니다.";
  return {
      what,
      "옮긴 파일: " + s.to +
          "\n\n컴퓨터의 프로젝트 파일은 그대로입니다. 옮긴 파일에 남은 글은 텍스트 편집기로 열어 볼 수 "
          "있습니다. 앞으로 저장하지 않은 내용은 새 파일에 보관합니다.",
  };
}

DraftsNotice too_large_notice(size_t limit, std::string_view path) {
  std::string detail = "한꺼번에 보관할 수 있는 것은 " + megabytes(limit) +
                       "까지입니다. 편집기의 글은 그대로 있지만, 편집기나 프로그램이 갑자기 멈추면 저장하지 "
                       "않은 내용을 되살릴 수 없으니 파일을 자주 저장하세요.";
  if (!path.empty()) detail = "파일: " + std::string(path) + "\n\n" + detail;
  return {"저장하지 않은 내용이 너무 커서 프로그램이 따로 보관하지 못합니다.", detail};
}

DraftsNotice not_kept_notice(const NotKept& n) {
  std::string why;
  switch (n.why) {
    case NotKept::Why::NoRoom:
      why = "디스크에 빈 자리가 없습니다(이 사용자가 쓸 수 있는 만큼을 다 썼을 수도 있습니다).";
      break;
    case NotKept::Why::ReadOnly:
      why = "보관 폴더가 있는 디스크에 쓸 수 없습니다(읽기 전용).";
      break;
    case NotKept::Why::NotAllowed:
      why = "보관 폴더에 쓸 권한이 없습니다.";
      break;
    case NotKept::Why::LockHeld:
      why = "다른 프로그램이 보관 파일을 오래 놓지 않습니다.";
      break;
    case NotKept::Why::LockInTheWay:
      why = "보관 파일을 잠그는 데 쓰는 파일(drafts.json.lock) 자리에 다른 것이 있습니다.";
      break;
    case NotKept::Why::Other:
      why = "보관 파일을 쓸 수 없습니다.";
      break;
  }
  std::string detail = "까닭: " + why + "\n보관 폴더: " + n.folder;
  if (!n.error.empty()) detail += "\n시스템 메시지: " + n.error;
  detail +=
      "\n\n편집기의 글은 그대로 있지만, 편집기나 프로그램이 갑자기 멈추면 저장하지 않은 내용을 되살릴 수 "
      "없으니 파일을 자주 저장하세요. 다시 보관할 수 있게 되면 알려 드립니다.";
  return {"저장하지 않은 내용을 지금은 프로그램이 따로 보관하지 못합니다.", detail};
}

DraftsNotice kept_again_notice() {
  return {"저장하지 않은 내용을 다시 프로그램이 따로 보관합니다.",
          "보관하지 못하던 동안의 내용도 이제 보관해 두었습니다. 편집기나 프로그램이 갑자기 멈춰도 저장하지 "
          "않은 내용을 되살릴 수 있습니다.",
          /*warning=*/false};
}

Status DraftStore::cannot_keep(int rc, bool lock_step) {
  NotKept n;
  n.folder = folder_path_;
  if (rc != 0) n.error = os_error_text(rc);
  switch (rc) {
    case 0:
      n.why = NotKept::Why::LockHeld;
      break;
    case ENOSPC:
    case EDQUOT:
      n.why = NotKept::Why::NoRoom;
      break;
    case EROFS:
      n.why = NotKept::Why::ReadOnly;
      break;
    case EACCES:
    case EPERM:
      n.why = NotKept::Why::NotAllowed;
      break;
    default:
      // A folder, a link or a device where the lock file should be.
      n.why = lock_step && !says_nothing_of_the_file(rc) ? NotKept::Why::LockInTheWay : NotKept::Why::Other;
      break;
  }
  trouble_ = std::move(n);
  if (rc == 0) return CommandError{std::string(kCannotKeepDrafts) + "다른 프로그램이 보관 파일을 놓지 않습니다."};
  return error_with(kCannotKeepDrafts, os_error_text(rc));
}

Status DraftStore::told(Status result) {
  if (result) {
    if (!keeping_) {
      keeping_ = true;
      if (on_kept_again) on_kept_again();
    }
  } else if (trouble_ && keeping_) {
    keeping_ = false;
    if (on_not_kept) on_not_kept(*trouble_);
  } else if (told_stuck_) {
    // A damaged file that cannot be moved: said by its own notice, and said again as
    // kept once it is gone.
    keeping_ = false;
  }
  return result;
}

void DraftStore::tell_too_large(std::string_view path) {
  if (told_too_large_) return;
  told_too_large_ = true;
  if (on_too_large) on_too_large(path);
}

Status DraftStore::open(std::string file_path) {
  file_path_ = std::move(file_path);
  folder_path_ = fs::parent_of(file_path_);
  file_name_ = file_name_of(file_path_);
  disk_.clear();
  disk_version_.reset();
  pending_.clear();
  told_stuck_ = false;
  told_too_large_ = false;
  trouble_.reset();
  keeping_ = true;
  if (int rc = fs::make_folders(folder_path_); rc != 0) return told(cannot_keep(rc));
  fs::Fd folder;
  if (int rc = fs::open_root(folder_path_, &folder); rc != 0) return told(cannot_keep(rc));
  return told(read_file(folder, /*locked=*/false));
}

std::vector<Draft> DraftStore::view() const {
  std::vector<Draft> out = disk_;
  for (const Change& c : pending_) apply(out, c.root, c.path, c.draft);
  return out;
}

std::vector<Draft> DraftStore::all() {
  if (!file_path_.empty()) {
    fs::Fd folder;
    // What cannot be read now leaves the drafts as they were last read.
    if (fs::open_root(folder_path_, &folder) == 0) (void)read_file(folder, /*locked=*/false);
  }
  return view();
}

std::vector<Draft> DraftStore::for_root(std::string_view root) {
  std::vector<Draft> out = all();
  std::erase_if(out, [&](const Draft& d) { return d.root != root; });
  return out;
}

Status DraftStore::put(std::string_view root, std::string_view path, std::string_view text,
                       std::string_view base) {
  if (least_bytes_of(root, path, text, base) > limits_.file_bytes) {
    note({std::string(root), std::string(path), std::nullopt});
    const Status written = told(write_changes());
    (void)written;  // the refusal below is the news; a failure to drop follows it to the file
    tell_too_large(path);
    return CommandError{"저장하지 않은 내용이 너무 커서 따로 보관할 수 없습니다(" +
                        megabytes(limits_.file_bytes) + "까지): " + std::string(path)};
  }
  note({std::string(root), std::string(path),
        Draft{std::string(root), std::string(path), std::string(text), std::string(base)}});
  return told(write_changes());
}

Status DraftStore::drop(std::string_view root, std::string_view path) {
  note({std::string(root), std::string(path), std::nullopt});
  return told(write_changes());
}

Status DraftStore::lock(const fs::Fd& folder, fs::Fd* held) {
  const int rc = lock_wait_.lock(folder, file_name_ + ".lock", limits_.lock_wait, held);
  if (rc == 0) return ok_status();
  return cannot_keep(rc == ETIMEDOUT ? 0 : rc, /*lock_step=*/true);
}

Status DraftStore::read_file(const fs::Fd& folder, bool locked) {
  fs::Fd file;
  int rc = fs::open_file_below(folder, file_name_, &file);
  if (rc == ENOENT) {
    disk_.clear();
    disk_version_.reset();
    return ok_status();
  }
  fs::FileIdentity version;
  if (rc == 0) rc = fs::file_identity(file, &version);
  SetAside found;
  found.from = file_path_;
  if (rc == 0) {
    if (disk_version_ && *disk_version_ == version) return ok_status();
    found.bytes = version.size;
    if (version.size > limits_.file_bytes) {
      found.why = SetAside::Why::TooLarge;
    } else {
      std::string text;
      rc = fs::append_open_file(file, &text);
      std::vector<Draft> drafts;
      if (rc == 0 && parse_drafts(text, &drafts)) {
        disk_ = std::move(drafts);
        disk_version_ = version;
        return ok_status();
      }
    }
  }
  if (says_nothing_of_the_file(rc)) {
    (void)cannot_keep(rc);
    return error_with("보관한 내용을 읽을 수 없습니다: ", os_error_text(rc));
  }
  // Only under the lock is the file that is moved the one that was read: without it,
  // another writer may have put a sound file in its place meanwhile.
  if (!locked) {
    fs::Fd held;
    if (auto st = lock(folder, &held); !st) return st;
    return read_file(folder, /*locked=*/true);
  }
  return set_aside(folder, std::move(found));
}

Status DraftStore::set_aside(const fs::Fd& folder, SetAside found) {
  const std::time_t now = std::time(nullptr);
  int rc = EEXIST;
  for (int n = 1; rc == EEXIST && n <= kSetAsideNameTries; ++n) {
    const std::string name = set_aside_name(file_name_, now, n);
    rc = fs::rename_free_at(folder, file_name_, name);
    if (rc == 0) found.to = fs::join(folder_path_, name);
  }
  if (rc == ENOENT) {  // gone meanwhile: nothing is left to keep
    disk_.clear();
    disk_version_.reset();
    return ok_status();
  }
  if (rc != 0) {
    found.error = os_error_text(rc);
    if (!told_stuck_ && on_set_aside) on_set_aside(found);
    told_stuck_ = true;
    return error_with("보관한 내용을 읽을 수 없어 그대로 둡니다: ", found.error);
  }
  disk_.clear();
  disk_version_.reset();
  if (on_set_aside) on_set_aside(found);
  return ok_status();
}

Status DraftStore::write_changes() {
  trouble_.reset();
  if (file_path_.empty()) {
    disk_ = view();
    pending_.clear();
    return ok_status();
  }
  // The folder may have been removed while the program runs; make it again.
  if (int rc = fs::make_folders(folder_path_); rc != 0) return cannot_keep(rc);
  fs::Fd folder;
  if (int rc = fs::open_root(folder_path_, &folder); rc != 0) return cannot_keep(rc);
  fs::Fd held;
  if (auto st = lock(folder, &held); !st) return st;
  if (auto st = read_file(folder, /*locked=*/true); !st) return st;
  std::vector<Draft> merged = view();
  // A drop of a draft that is not there, or a draft put again as it stands: the file
  // is left alone.
  if (merged == disk_ && disk_version_) {
    pending_.clear();
    return ok_status();
  }
  const std::string text = drafts_json(merged);
  if (text.size() > limits_.file_bytes) {
    tell_too_large({});
    return CommandError{"저장하지 않은 내용이 너무 많아 따로 보관할 수 없습니다(" +
                        megabytes(limits_.file_bytes) + "까지). 파일을 저장하면 다시 보관합니다."};
  }
  if (int rc = fs::replace_file_at(folder, file_name_, text); rc != 0) return cannot_keep(rc);
  disk_ = std::move(merged);
  pending_.clear();
  // The version just written, still under the lock: the next read knows it unread.
  fs::Fd file;
  fs::FileIdentity version;
  if (fs::open_file_below(folder, file_name_, &file) == 0 && fs::file_identity(file, &version) == 0) {
    disk_version_ = version;
  } else {
    disk_version_.reset();
  }
  return ok_status();
}

void DraftStore::note(Change change) {
  // Only the last change of a file counts: a store that cannot write keeps one per file.
  std::erase_if(pending_, [&](const Change& c) { return c.root == change.root && c.path == change.path; });
  pending_.push_back(std::move(change));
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
