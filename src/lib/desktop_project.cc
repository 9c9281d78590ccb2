#include "desktop_project.h"

#include <array>

#include "fs.h"
#include "os_error.h"
#include "project_rules.h"
#include "utf8.h"

namespace {

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool is_forbidden(char32_t c) {
  switch (c) {
    case '<': case '>': case ':': case '"': case '/': case '\\': case '|': case '?': case '*':
      return true;
    default:
      return false;
  }
}

// Windows refuses these as folder names whatever follows the first dot.
constexpr std::array<std::string_view, 22> RESERVED_DEVICE_NAMES = {
    "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
    "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9",
};

bool is_reserved_stem(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  if (stem.size() > 4) return false;
  // Full Unicode lowercasing gives an ASCII letter only for A-Z and the Kelvin sign,
  // and no reserved name holds a "k"; so ASCII lowercasing compares the same.
  const std::string lower = ascii_lower(stem);
  for (auto r : RESERVED_DEVICE_NAMES) {
    if (lower == r) return true;
  }
  return false;
}

CommandError fail(std::string_view text) { return CommandError{std::string(text)}; }

}  // namespace

std::string_view trim_white_space(std::string_view name) {
  size_t begin = 0;
  while (begin < name.size()) {
    size_t i = begin;
    if (!is_white_space(next_scalar(name, i))) break;
    begin = i;
  }
  size_t end = begin;  // end of the last scalar that is not white space
  for (size_t i = begin; i < name.size();) {
    if (!is_white_space(next_scalar(name, i))) end = i;
  }
  return name.substr(begin, end - begin);
}

Result<CreatedProject> create_desktop_project(AppHandle& app, std::string_view project_name) {
  const std::string_view name = trim_white_space(project_name);
  if (name.empty()) return fail("프로젝트 이름을 적어 주세요.");

  size_t count = 0;
  for (size_t i = 0; i < name.size(); ++count) next_scalar(name, i);
  if (count > MAX_PROJECT_NAME_CHARS) return fail("프로젝트 이름은 40글자보다 짧게 적어 주세요.");

  if (name.front() == '.' || name.back() == '.' || name.back() == ' ') {
    return fail("점으로 시작하거나 점·빈칸으로 끝나는 이름은 사용할 수 없습니다.");
  }
  for (size_t i = 0; i < name.size();) {
    char32_t c = next_scalar(name, i);
    if (is_control(c) || is_forbidden(c)) {
      return fail("폴더 이름에 사용할 수 없는 기호가 들어 있습니다.");
    }
  }
  if (is_reserved_stem(name)) {
    return fail("컴퓨터에서 사용할 수 없는 폴더 이름입니다. 다른 이름을 적어 주세요.");
  }

  auto desktop = app.paths.desktop_dir();
  if (!desktop) return error_with("바탕화면 위치를 찾을 수 없습니다: ", desktop.error().message);

  const std::string root = fs::join(desktop.value(), PROJECTS_ROOT_FOLDER);
  if (int rc = fs::make_folders(root); rc != 0) {
    return error_with("바탕화면에 오벨린 스쿨 프로젝트 폴더를 만들 수 없습니다: ", os_error_text(rc));
  }

  const std::string folder = fs::join(root, name);
  // A query that fails counts as "nothing there": the creation below then reports it.
  // A dangling link counts as taken, since the folder could not be made there either.
  fs::EntryKind kind = fs::EntryKind::Missing, own = fs::EntryKind::Missing;
  (void)fs::entry_kind(folder, true, &kind);
  (void)fs::entry_kind(folder, false, &own);
  if (kind != fs::EntryKind::Missing || own != fs::EntryKind::Missing) {
    std::string text = "\"";
    text += name;
    text += "\" 폴더가 이미 있습니다. 다른 프로젝트 이름을 정해 주세요.";
    return CommandError{std::move(text)};
  }
  if (int rc = fs::make_folder(folder); rc != 0) {
    return error_with("새 프로젝트 폴더를 만들 수 없습니다: ", os_error_text(rc));
  }
  return CreatedProject{to_valid_utf8(folder), std::string(name)};
}
