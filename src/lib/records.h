// The result records of the commands and their JSON forms (keys in declared order).
#pragma once

#include <string>
#include <vector>

struct CreatedProject {
  std::string path;  // absolute path of the new project folder
  std::string name;  // the trimmed project name
};

struct ProjectFileEntry {
  std::string path;   // relative to the project folder, "/" between components
  std::string bytes;  // the whole content of the file
};

std::string to_json(const CreatedProject& p);
std::string to_json(const std::vector<ProjectFileEntry>& entries);
