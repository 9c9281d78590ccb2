#include "project_files.h"

#include "fs_confined.h"
#include "os_error.h"
#include "project_folder.h"

namespace {

constexpr std::string_view kCannotMakeFolder = "폴더를 만들 수 없습니다: ";

// The folder that holds the checked file, reached from the root without ever leaving
// it; with make, the missing folders on the way are created.
int open_holding_folder(const ProjectFilePath& path, bool make, fs::Fd* folder) {
  fs::Fd root;
  if (int rc = fs::open_root(path.root, &root); rc != 0) return rc;
  return fs::open_folder_below(root, path.folder, make, folder);
}

bool is_file_at(const fs::Fd& folder, std::string_view name) {
  fs::EntryKind kind;
  return fs::entry_kind_at(folder, name, &kind) == 0 && kind == fs::EntryKind::File;
}

}  // namespace

Status write_project_file(std::string_view folder_path, std::string_view file_path,
                          std::string_view content) {
  auto path = check_project_file(folder_path, file_path);
  if (!path) return path.error();
  fs::Fd folder;
  if (int rc = open_holding_folder(path.value(), /*make=*/true, &folder); rc != 0) {
    return error_with(kCannotMakeFolder, os_error_text(rc));
  }
  if (int rc = fs::replace_file_at(folder, path->name, content); rc != 0) {
    return error_with("파일을 저장할 수 없습니다: ", os_error_text(rc));
  }
  return ok_status();
}

Status delete_project_file(std::string_view folder_path, std::string_view file_path) {
  auto path = check_project_file(folder_path, file_path);
  if (!path) return path.error();
  // A folder on the way that cannot be reached holds no file to delete.
  fs::Fd folder;
  if (open_holding_folder(path.value(), /*make=*/false, &folder) != 0 ||
      !is_file_at(folder, path->name)) {
    return CommandError{"삭제할 파일을 찾을 수 없습니다."};
  }
  if (int rc = fs::remove_file_at(folder, path->name); rc != 0) {
    return error_with("파일을 삭제할 수 없습니다: ", os_error_text(rc));
  }
  return ok_status();
}

Status rename_project_file(std::string_view folder_path, std::string_view old_file_path,
                           std::string_view new_file_path) {
  auto from = check_project_file(folder_path, old_file_path);
  if (!from) return from.error();
  auto to = check_project_file(folder_path, new_file_path);
  if (!to) return to.error();

  fs::Fd from_folder;
  if (open_holding_folder(from.value(), /*make=*/false, &from_folder) != 0 ||
      !is_file_at(from_folder, from->name)) {
    return CommandError{"이름을 바꿀 파일을 찾을 수 없습니다."};
  }

  // Whether the new name is free. A folder on the way that is missing, or a file in a
  // folder's place, leaves it free; a query that fails counts as free too, and the
  // steps below then report the problem.
  fs::Fd to_folder;
  if (open_holding_folder(to.value(), /*make=*/false, &to_folder) == 0) {
    fs::EntryKind kind = fs::EntryKind::Missing;
    (void)fs::entry_kind_at(to_folder, to->name, &kind);
    if (kind != fs::EntryKind::Missing) return CommandError{"이미 같은 이름의 파일이 있습니다."};
  } else if (int rc = open_holding_folder(to.value(), /*make=*/true, &to_folder); rc != 0) {
    return error_with(kCannotMakeFolder, os_error_text(rc));
  }
  if (int rc = fs::rename_at(from_folder, from->name, to_folder, to->name); rc != 0) {
    return error_with("파일 이름을 바꿀 수 없습니다: ", os_error_text(rc));
  }
  return ok_status();
}
