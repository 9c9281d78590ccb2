#include "project_files.h"

#include <errno.h>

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

Result<FileVersion> version_of_open_file(const fs::Fd& file) {
  const auto failed = [](int rc) { return error_with("파일을 읽을 수 없습니다: ", os_error_text(rc)); };
  fs::FileStamp stamp;
  std::string content;
  if (int rc = fs::file_stamp(file, &stamp); rc != 0) return failed(rc);
  if (int rc = fs::append_open_file(file, &content); rc != 0) return failed(rc);
  // The size of what was read: a file still being written by its program reads as
  // whatever it held, and its hash says the same.
  return FileVersion{content.size(), stamp.modified_ms, content_hash(content)};
}

namespace {

// Whether the file at name is still the expected version. A file that is missing, a
// link or a folder is not. A read that fails refuses the save with its own cause.
Status check_expected(const fs::Fd& folder, std::string_view name, const FileVersion& expected) {
  fs::Fd file;
  if (fs::open_file_below(folder, name, &file) != 0) return CommandError{std::string(kFileChangedOnDisk)};
  auto now = version_of_open_file(file);
  if (!now) return now.error();
  if (!(now.value() == expected)) return CommandError{std::string(kFileChangedOnDisk)};
  return ok_status();
}

}  // namespace

Result<FileVersion> write_project_file(std::string_view folder_path, std::string_view file_path,
                                       std::string_view content, const WriteConditions& conditions) {
  auto path = check_project_file(folder_path, file_path);
  if (!path) return path.error();
  fs::Fd folder;
  if (conditions.expected) {
    // The expected file lies in an existing folder: one that is gone means the file is.
    if (open_holding_folder(path.value(), /*make=*/false, &folder) != 0) {
      return CommandError{std::string(kFileChangedOnDisk)};
    }
    // Another program that writes between this check and the write below is not seen:
    // the window is one read of the file, where before it was the whole time the page
    // held the text.
    if (Status st = check_expected(folder, path->name, *conditions.expected); !st) return st.error();
  } else if (int rc = open_holding_folder(path.value(), /*make=*/true, &folder); rc != 0) {
    return error_with(kCannotMakeFolder, os_error_text(rc));
  }
  fs::FileStamp stamp;
  if (conditions.create_only) {
    int rc = fs::create_file_at(folder, path->name, content, &stamp);
    if (rc == EEXIST) return CommandError{std::string(kNameTaken)};
    if (rc != 0) return error_with("파일을 저장할 수 없습니다: ", os_error_text(rc));
  } else if (int rc = fs::replace_file_at(folder, path->name, content, &stamp); rc != 0) {
    return error_with("파일을 저장할 수 없습니다: ", os_error_text(rc));
  }
  return FileVersion{content.size(), stamp.modified_ms, content_hash(content)};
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
    if (kind != fs::EntryKind::Missing) return CommandError{std::string(kNameTaken)};
  } else if (int rc = open_holding_folder(to.value(), /*make=*/true, &to_folder); rc != 0) {
    return error_with(kCannotMakeFolder, os_error_text(rc));
  }
  if (int rc = fs::rename_at(from_folder, from->name, to_folder, to->name); rc != 0) {
    return error_with("파일 이름을 바꿀 수 없습니다: ", os_error_text(rc));
  }
  return ok_status();
}
