#include "preview/preview_request.h"

#include <errno.h>

#include <vector>

#include "fs.h"
#include "path_components.h"
#include "preview/preview_content_types.h"
#include "preview/preview_host.h"
#include "project_rules.h"
#include "utf8.h"

namespace {

constexpr std::string_view kTextPlain = "text/plain; charset=utf-8";
constexpr std::string_view kOutsideFolder = "폴더 밖의 파일은 열 수 없습니다.";
constexpr std::string_view kWebFilesOnly = "수업용 웹 파일만 열 수 있습니다.";
constexpr std::string_view kNotFound = "파일을 찾을 수 없습니다.";
constexpr std::string_view kGetOnly = "GET 요청만 사용할 수 있습니다.";
constexpr std::string_view kCannotRead = "파일을 읽을 수 없습니다.";
constexpr std::string_view kOtherHost = "이 컴퓨터의 미리보기 주소로만 열 수 있습니다.";

// The first two words of the line, split at runs of white space. line is valid UTF-8.
void first_two_words(std::string_view line, std::string_view* first, std::string_view* second) {
  std::string_view words[2];
  int found = 0;
  size_t i = 0;
  while (i < line.size() && found < 2) {
    size_t start = i;
    char32_t c = next_scalar(line, i);
    if (is_white_space(c)) continue;
    size_t end = i;
    while (i < line.size()) {
      size_t at = i;
      if (is_white_space(next_scalar(line, i))) {
        i = at;
        break;
      }
      end = i;
    }
    words[found++] = line.substr(start, end - start);
  }
  *first = words[0];
  *second = words[1];
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// True when path lies strictly below root, compared component by component. Both are
// canonical, so "/" is the only separator to look at.
bool is_below(std::string_view path, std::string_view root) {
  if (path.size() <= root.size() || path.substr(0, root.size()) != root) return false;
  return root.back() == '/' || path[root.size()] == '/';
}

// The part of a path below root (is_below holds) after the separator.
std::string_view below(std::string_view path, std::string_view root) {
  path.remove_prefix(root.size());
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return path;
}

PreviewAnswer refuse(uint16_t status, std::string_view text, bool head) {
  PreviewAnswer a;
  a.status = status;
  a.error_text = text;
  a.head = head;
  return a;
}

}  // namespace

std::string percent_decode(std::string_view target) {
  std::string out;
  out.reserve(target.size());
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '%' && i + 2 < target.size()) {
      const int hi = hex_value(target[i + 1]), lo = hex_value(target[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += target[i];
  }
  return to_valid_utf8(out);
}

RequestTarget parse_request_target(std::string_view request) {
  RequestTarget t;
  const std::string text = to_valid_utf8(request);
  std::string_view line = text;
  if (size_t lf = line.find('\n'); lf != std::string_view::npos) {
    line = line.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  std::string_view method, target;
  first_two_words(line, &method, &target);
  if (method != "GET" && method != "HEAD") return t;  // MethodNotAllowed
  t.head = method == "HEAD";
  if (target.empty()) target = "/";

  if (size_t q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
  while (!target.empty() && target.front() == '/') target.remove_prefix(1);
  t.path = percent_decode(target);
  if (t.path.empty() || t.path.back() == '/') t.path += "index.html";

  for (const auto& c : split_path(t.path)) {
    if (c.kind != ComponentKind::Name) {
      t.kind = RequestTarget::Kind::OutsideFolder;
      return t;
    }
  }
  if (is_ignored_path(t.path) || !is_allowed_web_file(t.path)) {
    t.kind = RequestTarget::Kind::NotWebFile;
    return t;
  }
  t.kind = RequestTarget::Kind::File;
  return t;
}

PreviewAnswer map_preview_request(std::string_view request, const PreviewSite& site) {
  const RequestTarget t = parse_request_target(request);
  if (!is_own_host(request, site.port)) return refuse(403, kOtherHost, t.head);
  switch (t.kind) {
    case RequestTarget::Kind::MethodNotAllowed: return refuse(405, kGetOnly, false);
    case RequestTarget::Kind::OutsideFolder: return refuse(403, kOutsideFolder, t.head);
    case RequestTarget::Kind::NotWebFile: return refuse(403, kWebFilesOnly, t.head);
    case RequestTarget::Kind::File: break;
  }
  const std::string& root = site.root;
  // The file is opened through the confined walk, which never leaves the root, and it
  // is then judged by the open file itself: a link swapped in on the way cannot make
  // the server send another file.
  std::string rel;
  for (const auto& c : split_path(t.path)) {
    if (!rel.empty()) rel += '/';
    rel += c.text;
  }
  const std::string full = fs::join(root, rel);
  ServedFile file;
  const int opened = file.open_below(root, rel, site.root_id);
  // A file that opened exists. Only when opening failed is the path asked whether there
  // is a file at all, so that a missing one is 404 whatever else the walk ran into (a
  // link out of the folder to nothing, a folder that may not be searched).
  fs::EntryKind kind;
  if (opened != 0 &&
      (fs::entry_kind(full, /*follow=*/true, &kind) != 0 || kind != fs::EntryKind::File)) {
    return refuse(404, kNotFound, t.head);
  }
  return judge_opened_file(std::move(file), opened, full, root, t.head);
}

PreviewAnswer judge_opened_file(ServedFile file, int open_error, const std::string& full,
                                const std::string& root, bool head) {
  switch (open_error) {
    case 0: break;
    case EXDEV: return refuse(403, kOutsideFolder, head);
    case ENOENT: case ENOTDIR: case ELOOP: return refuse(404, kNotFound, head);  // gone since
    default: return refuse(500, kCannotRead, head);
  }
  PreviewAnswer answer;
  answer.head = head;
  answer.opened = std::move(file);
  if (answer.opened.reached_by_plain_names()) {
    // The root as it was at the start and names only: full is where the file is, and
    // asking the kernel where the descriptor lies would tell the same at some cost.
    answer.file = full;
  } else if (answer.opened.canonical_path(&answer.file) != 0 &&
             fs::real_path(full, &answer.file) != 0) {
    return refuse(404, kNotFound, head);
  }
  if (!is_below(answer.file, root)) return refuse(403, kOutsideFolder, head);
  // The request's own path passed the rules; where a link leads must pass them too, or
  // notes.txt -> .env would serve the hidden file.
  if (is_ignored_path(below(answer.file, root))) return refuse(403, kWebFilesOnly, head);
  answer.status = 200;
  return answer;
}

bool is_whole_request(std::string_view request) {
  if (!request.starts_with("GET ") && !request.starts_with("HEAD ")) return false;
  size_t at = request.find('\n');
  while (at != std::string_view::npos) {
    const size_t start = at + 1;
    at = request.find('\n', start);
    if (at == std::string_view::npos) return false;  // the head goes on past the read
    std::string_view line = request.substr(start, at - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return true;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = ascii_lower(line.substr(0, colon));
    // A body may follow; only a length of nothing is sure to be no body at all.
    const std::string_view value = line.substr(colon + 1);
    if (name == "transfer-encoding") return false;
    if (name == "content-length" && value.find_first_not_of(" \t0") != std::string_view::npos) {
      return false;
    }
  }
  return false;
}

HttpAnswer answer_preview_request(std::string_view request, const PreviewSite& site) {
  PreviewAnswer answer = map_preview_request(request, site);
  const BodyMode mode = answer.head ? BodyMode::Omit : BodyMode::Send;
  if (answer.status != 200) {
    return HttpAnswer::with_body(answer.status, kTextPlain, std::string(answer.error_text), mode);
  }
  return HttpAnswer::with_file(content_type_for(answer.file), std::move(answer.opened), mode,
                               kCannotRead);
}
