/*
 * Creates a unique folder under the system temporary directory with mkdtemp and keeps its
 * canonical path. Paths are built by joining relative names onto that path. On destruction it
 * first gives the owner back full permissions and then removes everything, ignoring every error so
 * the destructor never throws.
 */
#include "temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace stdfs = std::filesystem;

TempDir::TempDir() {
  std::string tmpl = (stdfs::temp_directory_path() / "ovelin-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  // canonical resolves any symbolic links in the temporary directory's path, so path() names the
  // real folder.
  path_ = stdfs::canonical(tmpl).string();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restore permissions a test may have taken away, so that removal works.
  for (auto it = stdfs::recursive_directory_iterator(path_, ec);
       it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
    // A folder's permissions are restored when it is visited, before increment descends into it.
    // Symbolic links are skipped because permissions would follow them to their targets.
    if (!it->is_symlink(ec)) stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add, ec);
  }
  stdfs::remove_all(path_, ec);
}

// rel is not checked, so ".." or an absolute-looking name can point outside the folder.
std::string TempDir::at(std::string_view rel) const { return path_ + "/" + std::string(rel); }

std::string TempDir::write(std::string_view rel, std::string_view content) const {
  const std::string p = at(rel);
  // create_directories throws when it fails, but a failed open or write of the file is silent.
  stdfs::create_directories(stdfs::path(p).parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return p;
}

std::string TempDir::mkdir(std::string_view rel) const {
  const std::string p = at(rel);
  stdfs::create_directories(p);
  return p;
}

std::string TempDir::symlink(std::string_view target, std::string_view rel) const {
  const std::string p = at(rel);
  stdfs::create_directories(stdfs::path(p).parent_path());
  // A relative target is resolved from the link's own folder, not from path().
  if (::symlink(std::string(target).c_str(), p.c_str()) != 0) {
    throw std::runtime_error("symlink failed");
  }
  return p;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  // A file that is missing or unreadable reads as an empty string.
  ss << in.rdbuf();
  return ss.str();
}

bool exists_no_follow(const std::string& path) {
  std::error_code ec;
  // A dangling symbolic link counts as existing, because its target is not followed.
  return stdfs::symlink_status(path, ec).type() != stdfs::file_type::not_found;
}
