// Finding a project folder from the page's path, and keeping every file command inside
// it: plain relative paths only, lesson web files only, never through a symbolic link.
#pragma once

#include <string>
#include <string_view>

#include "result.h"

inline constexpr std::string_view kFolderNotFound = "프로젝트 폴더를 찾을 수 없습니다.";

// The canonical path of an existing folder (links on the way resolved).
Result<std::string> find_project_folder(std::string_view folder_path);

// The project root joined with the plain components of file_path. The file need not
// exist; no existing step below the root may be a symbolic link.
Result<std::string> resolve_project_file(std::string_view folder_path, std::string_view file_path);
