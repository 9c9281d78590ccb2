// The only ways in which the page changes a desktop project on disk. Every path goes
// through resolve_project_file first; no command ever removes a folder.
#pragma once

#include <string_view>

#include "result.h"

// Creates the file or replaces its whole content with the UTF-8 bytes of content.
Status write_project_file(std::string_view folder_path, std::string_view file_path,
                          std::string_view content);

Status delete_project_file(std::string_view folder_path, std::string_view file_path);

// Moves an existing file to a new project-relative path, which must be free.
Status rename_project_file(std::string_view folder_path, std::string_view old_file_path,
                           std::string_view new_file_path);
