// The result records of the commands and their JSON forms (keys in declared order).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CreatedProject {
  std::string path;  // absolute path of the new project folder
  std::string name;  // the trimmed project name
};

struct ProjectFileEntry {
  std::string path;        // relative to the project folder, "/" between components
  std::string_view bytes;  // the whole content of the file, inside ProjectListing::contents
};

// The files of a listing. Their contents lie back to back in one buffer rather than one
// allocation per file: a listing of tens of megabytes is built in a few large pieces.
struct ProjectListing {
  std::vector<ProjectFileEntry> entries;
  std::unique_ptr<std::string> contents = std::make_unique<std::string>();
};

// The reply of start_project_server: the address opened in the browser, the server's
// port and the project folder's display name.
struct ProjectServerInfo {
  std::string url;
  uint16_t port = 0;
  std::string folder_name;  // JSON key "folderName"
};

std::string to_json(const CreatedProject& p);
std::string to_json(const ProjectServerInfo& info);
std::string to_json(const ProjectListing& listing);
