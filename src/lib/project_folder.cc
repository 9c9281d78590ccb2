/*
 * Turns the page's folder path into a canonical existing folder and checks a file path against it.
 * The path must have only plain name components and be an allowed web file outside any ignored
 * name. No existing step under the root may be a symbolic link. A passing path is split into root,
 * the folders between and the file's name, and resolve_project_file joins them back.
 */
#include "project_folder.h"

#include "fs.h"
#include "os_error.h"
#include "path_components.h"
#include "project_rules.h"

namespace {
constexpr std::string_view kOutsideProject = "프로젝트 폴더 밖의 파일은 사용할 수 없습니다.";
constexpr std::string_view kWebFilesOnly = "수업용 웹 파일만 만들거나 저장할 수 있습니다.";
constexpr std::string_view kNoLinks = "바로가기나 심볼릭 링크 파일은 사용할 수 없습니다.";
constexpr std::string_view kCannotCheckPath = "파일 경로를 확인할 수 없습니다: ";
}  // namespace

Result<std::string> find_project_folder(std::string_view folder_path) {
  std::string root;
  // Both a path that cannot be resolved and one that is not a folder give the same
  // kFolderNotFound.
  if (fs::real_path(folder_path, &root) != 0) return CommandError{std::string(kFolderNotFound)};
  fs::EntryKind kind;
  if (fs::entry_kind(root, true, &kind) != 0 || kind != fs::EntryKind::Folder) {
    return CommandError{std::string(kFolderNotFound)};
  }
  return root;
}

std::string ProjectFilePath::full() const {
  return fs::join(folder.empty() ? root : fs::join(root, folder), name);
}

Result<ProjectFilePath> check_project_file(std::string_view folder_path,
                                           std::string_view file_path) {
  auto root = find_project_folder(folder_path);
  if (!root) return root.error();
  // An empty path is refused here, before the split.
  if (file_path.empty()) return CommandError{std::string(kOutsideProject)};
  const auto parts = split_path(file_path);
  for (const auto& c : parts) {
    if (c.kind != ComponentKind::Name) return CommandError{std::string(kOutsideProject)};
  }
  if (is_ignored_path(file_path) || !is_allowed_web_file(file_path)) {
    return CommandError{std::string(kWebFilesOnly)};
  }
  ProjectFilePath checked{std::move(root.value()), {}, {}};
  std::string full = checked.root;
  for (const auto& c : parts) {
    full = fs::join(full, c.text);
    fs::EntryKind kind;
    // With follow false, a link at any step is seen as Link itself, not as its target.
    if (int rc = fs::entry_kind(full, false, &kind); rc != 0) {
      return error_with(kCannotCheckPath, os_error_text(rc));
    }
    if (kind == fs::EntryKind::Link) return CommandError{std::string(kNoLinks)};
  }
  // Example: "a/b/c.html" gives folder "a/b" and name "c.html"; "c.html" alone leaves folder
  // empty.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i > 0) checked.folder += '/';
    checked.folder += parts[i].text;
  }
  checked.name = parts.back().text;
  return checked;
}

Result<std::string> resolve_project_file(std::string_view folder_path,
                                         std::string_view file_path) {
  auto checked = check_project_file(folder_path, file_path);
  if (!checked) return checked.error();
  return checked->full();
}
