// The bytes of the pictures, sounds and other media the virtual server last gave, so that
// a render asks the editor page only whether each file is still the one it has.
//
// The editor page holds a media file as a Blob, which never changes: an edit of the
// project gives a new Blob. The page marks each Blob it sends with a mark of its own
// (unique for the page's lifetime, and across reloads), and the virtual server tells the
// page the mark it holds for the path. A file still held under that mark is answered
// "same", with no reading of the Blob, no base64 and no copy to this process; without
// this, every render carried every picture of the project through the page's one script
// thread, one after another, while the preview waited for them.
//
// Entries are kept per preview origin and path, within a budget of bytes: the least
// recently used go first, and a file larger than the budget is never kept. Display-free;
// UI thread only.
#pragma once

#include <glib.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

class VirtualFileCache {
 public:
  // 128 MiB: a pupil's project, pictures included, is far below it.
  static constexpr gsize kDefaultBudget = gsize{128} << 20;

  explicit VirtualFileCache(gsize budget = kDefaultBudget) : budget_(budget) {}
  VirtualFileCache(const VirtualFileCache&) = delete;
  VirtualFileCache& operator=(const VirtualFileCache&) = delete;
  ~VirtualFileCache() { clear(); }

  // The entry held for the file, if any: its mark and a new reference to its bytes
  // (the caller unrefs it), or an empty mark and nullptr.
  std::pair<std::string, GBytes*> find(const std::string& origin, const std::string& path) {
    auto it = entries_.find(key(origin, path));
    if (it == entries_.end()) return {std::string(), nullptr};
    it->second.used = ++clock_;
    return {it->second.mark, g_bytes_ref(it->second.bytes)};
  }

  // Keeps `bytes` (a reference of its own) as the file's under `mark`, in place of what
  // the file had, then drops the least recently used until the budget holds.
  void put(const std::string& origin, const std::string& path, const std::string& mark, GBytes* bytes) {
    const std::string k = key(origin, path);
    erase(k);
    const gsize size = g_bytes_get_size(bytes);
    if (mark.empty() || size > budget_) return;
    entries_.emplace(k, Entry{mark, g_bytes_ref(bytes), ++clock_});
    held_ += size;
    while (held_ > budget_) {
      auto oldest = entries_.begin();
      for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->second.used < oldest->second.used) oldest = it;
      }
      erase(oldest->first);
    }
  }

  // Forgets the file, as when the page no longer has it.
  void forget(const std::string& origin, const std::string& path) { erase(key(origin, path)); }

  void clear() {
    for (auto& [k, entry] : entries_) g_bytes_unref(entry.bytes);
    entries_.clear();
    held_ = 0;
  }

  gsize held_bytes() const { return held_; }

 private:
  struct Entry {
    std::string mark;
    GBytes* bytes;
    std::uint64_t used;
  };

  // Origins hold no line break, so the pair is unambiguous.
  static std::string key(const std::string& origin, const std::string& path) { return origin + '\n' + path; }

  void erase(const std::string& k) {
    auto it = entries_.find(k);
    if (it == entries_.end()) return;
    held_ -= g_bytes_get_size(it->second.bytes);
    g_bytes_unref(it->second.bytes);
    entries_.erase(it);
  }

  gsize budget_;
  gsize held_ = 0;
  std::uint64_t clock_ = 0;
  std::map<std::string, Entry> entries_;
};

// What the editor page gave along with a page of a preview origin: the files the page
// links, each as its own question would be answered (a text) or, for media, the mark of
// the bytes (VirtualFileCache holds them). The frame asks for them as soon as the page
// arrives, and they are answered from here, each once, without waiting for the editor
// page's one script thread again. A newer page of the origin replaces them, and they last
// only a short while: a request that comes later asks the page, which may have changed
// the file since. Display-free; UI thread only.
class GivenWithPage {
 public:
  // Long enough for a busy machine to parse the page and ask; short beside a pupil's edit.
  static constexpr gint64 kKeptUs = 10 * G_USEC_PER_SEC;

  struct File {
    bool is_text = false;
    std::string text;  // for a text: what its answer carries
    std::string mark;  // for media: the mark of its bytes
  };

  void give(const std::string& origin, std::map<std::string, File> files, gint64 now_us) {
    given_[origin] = Given{now_us, std::move(files)};
  }

  // The file given for `path` with the origin's last page, taken: a second request asks
  // the page. Nothing once the page's files are older than kKeptUs.
  std::optional<File> take(const std::string& origin, const std::string& path, gint64 now_us) {
    auto it = given_.find(origin);
    if (it == given_.end()) return std::nullopt;
    if (now_us - it->second.at_us > kKeptUs) {
      given_.erase(it);
      return std::nullopt;
    }
    auto file = it->second.files.find(path);
    if (file == it->second.files.end()) return std::nullopt;
    File taken = std::move(file->second);
    it->second.files.erase(file);
    return taken;
  }

 private:
  struct Given {
    gint64 at_us;
    std::map<std::string, File> files;
  };
  std::map<std::string, Given> given_;
};
