// Finding a project folder from the page's path, and keeping every file command inside
// it: plain relative paths only, lesson web files only, never through a symbolic link.
#pragma once

#include <string>
#include <string_view>

#include "failure_texts.h"
#include "result.h"

// The canonical path of an existing folder (links on the way resolved).
Result<std::string> find_project_folder(std::string_view folder_path);

// A file path of a project that has passed every check: the project root and the
// plain names below it. The commands reach it through the confined walk (fs_confined.h)
// and never by the joined full path, which a swapped folder could carry elsewhere.
struct ProjectFilePath {
  std::string root;    // canonical
  std::string folder;  // the names before the file's own, joined by "/"; empty at the top
  std::string name;    // the file's own name

  std::string full() const;  // root, folder and name joined
};

// Checks file_path against the project rules and its existing steps for links.
Result<ProjectFilePath> check_project_file(std::string_view folder_path, std::string_view file_path);

// The project root joined with the plain components of file_path. The file need not
// exist; no existing step below the root may be a symbolic link.
Result<std::string> resolve_project_file(std::string_view folder_path, std::string_view file_path);
