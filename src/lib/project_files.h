// The only ways in which the page changes a desktop project on disk. Every path goes
// through resolve_project_file first; no command ever removes a folder.
#pragma once

#include <optional>
#include <string_view>

#include "failure_texts.h"
#include "file_version.h"
#include "fs.h"
#include "result.h"

struct WriteConditions {
  // The save goes ahead only while the file on disk is this version; a file that has
  // changed or gone is refused with kFileChangedOnDisk.
  std::optional<FileVersion> expected;
  // Only where nothing is at the path (a file, a folder, a link); else kNameTaken.
  bool create_only = false;
};

// Creates the file or replaces its whole content with the UTF-8 bytes of content, under
// the conditions given, and answers with the version written.
Result<FileVersion> write_project_file(std::string_view folder_path, std::string_view file_path,
                                       std::string_view content, const WriteConditions& conditions = {});

// The version of the regular file open at file: its stamp and the hash of what is read.
Result<FileVersion> version_of_open_file(const fs::Fd& file);

Status delete_project_file(std::string_view folder_path, std::string_view file_path);

// Moves an existing file to a new project-relative path, which must be free.
Status rename_project_file(std::string_view folder_path, std::string_view old_file_path,
                           std::string_view new_file_path);
