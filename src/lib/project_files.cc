#include "project_files.h"

#include "fs.h"
#include "os_error.h"
#include "project_folder.h"

namespace {
constexpr std::string_view kCannotMakeFolder = "폴더를 만들 수 없습니다: ";

bool is_file(const std::string& path) {
  fs::EntryKind kind;
  return fs::entry_kind(path, true, &kind) == 0 && kind == fs::EntryKind::File;
}
}  // namespace

Status write_project_file(std::string_view folder_path, std::string_view file_path,
                          std::string_view content) {
  auto full = resolve_project_file(folder_path, file_path);
  if (!full) return full.error();
  if (int rc = fs::make_folders(fs::parent_of(full.value())); rc != 0) {
    return error_with(kCannotMakeFolder, os_error_text(rc));
  }
  if (int rc = fs::replace_file(full.value(), content); rc != 0) {
    return error_with("파일을 저장할 수 없습니다: ", os_error_text(rc));
  }
  return ok_status();
}

Status delete_project_file(std::string_view folder_path, std::string_view file_path) {
  auto full = resolve_project_file(folder_path, file_path);
  if (!full) return full.error();
  if (!is_file(full.value())) return CommandError{"삭제할 파일을 찾을 수 없습니다."};
  if (int rc = fs::remove_file(full.value()); rc != 0) {
    return error_with("파일을 삭제할 수 없습니다: ", os_error_text(rc));
  }
  return ok_status();
}

Status rename_project_file(std::string_view folder_path, std::string_view old_file_path,
                           std::string_view new_file_path) {
  auto from = resolve_project_file(folder_path, old_file_path);
  if (!from) return from.error();
  auto to = resolve_project_file(folder_path, new_file_path);
  if (!to) return to.error();
  if (!is_file(from.value())) return CommandError{"이름을 바꿀 파일을 찾을 수 없습니다."};
  // A query that fails counts as free; the move itself then reports the problem.
  fs::EntryKind kind = fs::EntryKind::Missing;
  fs::entry_kind(to.value(), true, &kind);
  if (kind != fs::EntryKind::Missing) {
    return CommandError{"이미 같은 이름의 파일이 있습니다."};
  }
  if (int rc = fs::make_folders(fs::parent_of(to.value())); rc != 0) {
    return error_with(kCannotMakeFolder, os_error_text(rc));
  }
  if (int rc = fs::rename_entry(from.value(), to.value()); rc != 0) {
    return error_with("파일 이름을 바꿀 수 없습니다: ", os_error_text(rc));
  }
  return ok_status();
}
