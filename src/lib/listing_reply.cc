#include "listing_reply.h"

#include <cstdint>
#include <cstring>
#include <errno.h>
#include <sys/mman.h>
#include <vector>

#include "big_buffer.h"
#include "file_version.h"
#include "fs.h"
#include "fs_confined.h"
#include "os_error.h"
#include "project_folder.h"
#include "project_listing.h"

namespace {

constexpr size_t kRecordSize = 4 + 8;
constexpr size_t kVersionSize = 8 + 8;
constexpr size_t kHeadStart = kListingReplyMark.size() + 4;  // the mark and the count

template <typename T>
void put_le(char*& p, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) {
    *p++ = static_cast<char>(value & 0xff);
    value = static_cast<T>(value >> 8);
  }
}

void put_bytes(char*& p, std::string_view bytes) {
  if (bytes.empty()) return;  // an empty view may have no data pointer to copy from
  std::memcpy(p, bytes.data(), bytes.size());
  p += bytes.size();
}

// Everything before the contents: the mark, the records and the paths.
template <typename Entries>
size_t head_size(const Entries& entries) {
  size_t size = kHeadStart + entries.size() * kRecordSize;
  for (const auto& e : entries) size += e.path.size();
  return size;
}

template <typename Entries, typename SizeOf>
char* put_head(char* p, const Entries& entries, SizeOf size_of) {
  put_bytes(p, kListingReplyMark);
  put_le(p, static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries) {
    put_le(p, static_cast<uint32_t>(e.path.size()));
    put_le(p, static_cast<uint64_t>(size_of(e)));
  }
  for (const auto& e : entries) put_bytes(p, e.path);
  return p;
}

// Where the content size of entry i is written.
size_t content_size_at(size_t i) { return kHeadStart + i * kRecordSize + 4; }

// The versions after the contents, which begin at start: the contents are hashed where
// the kernel copied them, through a read-only view of the reply, with no copy of ours.
int append_versions(MemoryFile& out, size_t start, const std::vector<fs::FileStamp>& stamps,
                    const std::vector<size_t>& sizes) {
  const char* view = nullptr;
  if (out.size() > 0) {
    void* p = ::mmap(nullptr, out.size(), PROT_READ, MAP_SHARED, out.fd().get(), 0);
    if (p == MAP_FAILED) return errno;
    view = static_cast<const char*>(p);
  }
  std::string versions(stamps.size() * kVersionSize, '\0');
  char* put = versions.data();
  size_t at = start;
  for (size_t i = 0; i < stamps.size(); ++i) {
    put_le(put, static_cast<uint64_t>(stamps[i].modified_ms));
    put_le(put, content_hash(std::string_view(view + at, sizes[i])));
    at += sizes[i];
  }
  if (view != nullptr) ::munmap(const_cast<char*>(view), out.size());
  return out.append(versions);
}

}  // namespace

std::string to_binary(const ProjectListing& listing) {
  const auto& entries = listing.entries;
  const auto size_of = [](const ProjectFileEntry& e) { return e.bytes.size(); };
  size_t size = head_size(entries);
  for (const auto& e : entries) size += e.bytes.size();

  // Written through a pointer into a buffer of the final size: a reply of tens of
  // megabytes is filled once, with huge pages where the kernel gives them.
  std::string out;
  reserve_big(out, size);
  out.resize(size);
  char* p = put_head(out.data(), entries, size_of);
  for (const auto& e : entries) put_bytes(p, e.bytes);
  return out;
}

Result<ListingWalk> walk_listing(std::string_view folder_path, const std::unordered_set<std::string>* only,
                                 bool remove_leftovers) {
  auto root = find_project_folder(folder_path);
  if (!root) return root.error();
  ListingWalk walk;
  if (int rc = fs::open_root(root.value(), &walk.root); rc != 0) {
    return error_with(kCannotOpenFolder, os_error_text(rc));
  }
  Status st = walk_project_files(walk.root, root.value(), root.value(), [&](WalkedFile& file) -> Status {
    if (only != nullptr && !only->contains(file.path)) return ok_status();
    fs::FileStamp stamp;
    if (int rc = file.folder.file_stamp(file.name, &stamp); rc != 0) return file_read_error(file.path, rc);
    walk.files.push_back({std::move(file.path), std::string(file.disk_path), static_cast<size_t>(stamp.size),
                          stamp.modified_ms});
    return ok_status();
  }, remove_leftovers);
  if (!st) return st.error();
  sort_by_path(walk.files);
  return walk;
}

Result<MemoryFile> read_listing_reply(const ListingWalk& walk) {
  const auto& files = walk.files;
  const auto size_of = [](const ListingWalk::File& f) { return f.size; };
  const auto failed = [](int rc) { return error_with(kCannotReadFile, os_error_text(rc)); };

  // The head first, with the sizes of the walk; each record is put right once its file
  // has been copied in, in reply order, right after the one before.
  std::string head(head_size(files), '\0');
  put_head(head.data(), files, size_of);
  MemoryFile out;
  if (int rc = MemoryFile::create("ovelin-listing", &out); rc != 0) return failed(rc);
  if (int rc = out.append(head); rc != 0) return failed(rc);
  std::vector<fs::FileStamp> stamps(files.size());
  std::vector<size_t> sizes(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    fs::Fd file;
    size_t& copied = sizes[i];
    const auto unreadable = [&](int rc) { return file_read_error(files[i].path, rc); };
    if (int rc = fs::open_file_below(walk.root, files[i].disk_path, &file); rc != 0) return unreadable(rc);
    // Before the read: a change that lands during it gives a later time than this,
    // so the version never looks newer than the bytes it names.
    if (int rc = fs::file_stamp(file, &stamps[i]); rc != 0) return unreadable(rc);
    if (int rc = out.append_file(file, &copied); rc != 0) return unreadable(rc);
    if (copied == files[i].size) continue;
    char record[8];
    char* p = record;
    put_le(p, static_cast<uint64_t>(copied));
    if (int rc = out.write_at(content_size_at(i), std::string_view(record, sizeof record)); rc != 0) {
      return failed(rc);
    }
  }
  if (int rc = append_versions(out, head.size(), stamps, sizes); rc != 0) return failed(rc);
  if (int rc = out.seal(); rc != 0) return failed(rc);
  return out;
}

Result<MemoryFile> list_project_binary(std::string_view folder_path) {
  auto walk = walk_listing(folder_path);
  if (!walk) return walk.error();
  return read_listing_reply(walk.value());
}

Result<MemoryFile> read_project_files(std::string_view folder_path,
                                      const std::unordered_set<std::string>& file_paths) {
  auto walk = walk_listing(folder_path, &file_paths, /*remove_leftovers=*/false);
  if (!walk) return walk.error();
  return read_listing_reply(walk.value());
}
