// A real temporary folder for a test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Absolute path of a relative name inside the folder.
  std::string at(std::string_view rel) const;

  // Writes a file (making its folders) and returns its absolute path.
  std::string write(std::string_view rel, std::string_view content = "") const;
  std::string mkdir(std::string_view rel) const;
  // Makes rel a symbolic link pointing at target (taken as it is).
  std::string symlink(std::string_view target, std::string_view rel) const;

 private:
  std::string path_;
};

// Small file helpers for assertions.
std::string read_text(const std::string& path);
bool exists_no_follow(const std::string& path);
