// Creating a new, empty project folder under the projects root folder on the Desktop.
#pragma once

#include <string_view>

#include "platform.h"
#include "records.h"
#include "result.h"

inline constexpr std::string_view PROJECTS_ROOT_FOLDER = "오벨린 스쿨 프로젝트";
inline constexpr size_t MAX_PROJECT_NAME_CHARS = 40;

// Checks the name as a folder name that also works on Windows, then creates the folder.
// project_name must be valid UTF-8 (it comes from JSON text).
Result<CreatedProject> create_desktop_project(AppHandle& app, std::string_view project_name);

// The name without Unicode White_Space at either end.
std::string_view trim_white_space(std::string_view name);
