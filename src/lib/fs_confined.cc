#include "fs_confined.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <string>
#include <vector>

namespace fs {
namespace {

// Whether openat2 may be tried: cleared for good once the kernel says it has none.
std::atomic<bool> g_single_call{true};

// The kernel's own bound on the links of one lookup.
constexpr int kMaxLinks = 40;

// A rename anywhere on the system during a lookup beneath a folder makes openat2 give
// up with EAGAIN rather than risk a wrong answer; it is asked again this many times
// before the step walk takes over.
constexpr int kSingleCallTries = 4;

bool has_nul(std::string_view p) { return p.find('\0') != std::string_view::npos; }

int open_name(int dir, const std::string& name, int flags) {
  for (;;) {
    const int fd = ::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// The target of the link `name` in dir: EINVAL when the entry is no link.
int read_link(int dir, const std::string& name, std::string* target) {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(dir, name.c_str(), buf.data(), buf.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      *target = std::move(buf);
      return 0;
    }
    buf.resize(buf.size() * 2);
  }
}

void push_front_names(std::string_view path, std::deque<std::string>* todo) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    names.emplace_back(path.substr(i, slash - i));
    i = slash + 1;
  }
  for (auto it = names.rbegin(); it != names.rend(); ++it) todo->push_front(std::move(*it));
}

// The walk one name at a time. Every folder opened on the way is kept, so ".." goes
// back to the descriptor it came from and never asks the kernel for a parent.
int step_walk(int root, std::string_view rel, Links links, int flags, bool make, Fd* out) {
  std::vector<Fd> opened;
  const auto current = [&] { return opened.empty() ? root : opened.back().get(); };
  std::deque<std::string> todo;
  push_front_names(rel, &todo);
  int links_seen = 0;
  while (!todo.empty()) {
    std::string name = std::move(todo.front());
    todo.pop_front();
    const bool last = todo.empty();
    if (name.empty() || name == "." || name == "..") {
      if (name == "..") {
        if (opened.empty()) return EXDEV;
        opened.pop_back();
      }
      if (!last) continue;
      name = std::string(1, '.');  // the path ends in the folder reached: open that one
    }
    const int step_flags = last ? flags : (O_RDONLY | O_DIRECTORY);
    int fd = open_name(current(), name, step_flags);
    if (fd < 0 && errno == ENOENT && make && (step_flags & O_DIRECTORY)) {
      // Someone else may make it meanwhile; that is as good.
      if (::mkdirat(current(), name.c_str(), 0777) != 0 && errno != EEXIST) return errno;
      fd = open_name(current(), name, step_flags);
    }
    if (fd < 0) {
      const int err = errno;
      // O_NOFOLLOW answers a link with ELOOP, or with ENOTDIR when a folder was asked
      // for, which is also the answer for a file in a folder's place: ask which it is.
      if (err != ELOOP && err != ENOTDIR) return err;
      std::string target;
      const int rc = read_link(current(), name, &target);
      if (rc == EINVAL) {
        if (err == ENOTDIR) return make ? EEXIST : ENOTDIR;
        // It was a link a moment ago and is none now: look again.
        if (++links_seen > kMaxLinks) return ELOOP;
        todo.push_front(std::move(name));
        continue;
      }
      if (rc != 0) return rc;
      if (links == Links::Refuse) return ELOOP;
      if (++links_seen > kMaxLinks) return ELOOP;
      if (target.empty() || target.front() == '/') return EXDEV;
      push_front_names(target, &todo);
      continue;
    }
    if (last) {
      *out = Fd(fd);
      return 0;
    }
    opened.emplace_back(fd);
  }
  return EINVAL;  // not reached: a split path has at least one name
}

// The same walk in one call. ENOSYS when the kernel cannot do it.
int single_call(int root, std::string_view rel, Links links, int flags, Fd* out) {
  struct open_how how = {};
  // The open flags as the bit set they are: zero-extended, never sign-extended into
  // the upper bits, which the kernel refuses.
  how.flags = static_cast<unsigned>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // RESOLVE_NO_SYMLINKS covers the entry itself too, with ELOOP (O_NOFOLLOW would
  // answer ENOTDIR where a folder is asked for).
  if (links == Links::Refuse) how.resolve |= RESOLVE_NO_SYMLINKS;
  const std::string path = rel.empty() ? std::string(".") : std::string(rel);
  for (int tries = 0;;) {
    const long fd = ::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
    if (fd >= 0) {
      *out = Fd(static_cast<int>(fd));
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN && ++tries < kSingleCallTries) continue;
    if (errno == EAGAIN) return ENOSYS;  // the step walk answers instead
    if (errno == ENOSYS) g_single_call = false;
    // Seccomp filters of some sandboxes answer system calls they do not know so.
    if (errno == EPERM) return ENOSYS;
    return errno;
  }
}

int walk(const Fd& root, std::string_view rel, Links links, int flags, bool make, Fd* out) {
  if (!root.is_open()) return EBADF;
  if (has_nul(rel)) return EINVAL;
  if (g_single_call) {
    const int rc = single_call(root.get(), rel, links, flags, out);
    // A folder that is missing on the way, or a file in its place, is the step walk's
    // to make or to name; so is a path longer than the kernel takes in one piece.
    const bool step_answers =
        rc == ENOSYS || rc == ENAMETOOLONG || (make && (rc == ENOENT || rc == ENOTDIR));
    if (!step_answers) return rc;
  }
  return step_walk(root.get(), rel, links, flags, make, out);
}

}  // namespace

int open_root(std::string_view path, Fd* out) {
  if (path.empty() || has_nul(path)) return ENOENT;
  const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  *out = Fd(fd);
  return 0;
}

int open_below(const Fd& root, std::string_view rel, Links links, int flags, Fd* out) {
  return walk(root, rel, links, flags, /*make=*/false, out);
}

int open_folder_below(const Fd& root, std::string_view rel, bool make, Fd* out) {
  return walk(root, rel, Links::Refuse, O_RDONLY | O_DIRECTORY, make, out);
}

int open_child_folder(const DirReader& parent, std::string_view name, DirReader* child) {
  if (name.find('/') != std::string_view::npos) return EINVAL;
  // The parent keeps its descriptor: the walk is handed a copy of it.
  const Fd at = parent.duplicate();
  Fd folder;
  if (int rc = open_folder_below(at, name, /*make=*/false, &folder); rc != 0) return rc;
  return child->open(std::move(folder));
}

int append_file_below(const Fd& root, std::string_view rel, std::string* out) {
  Fd file;
  if (int rc = open_below(root, rel, Links::Refuse, O_RDONLY | O_NONBLOCK, &file); rc != 0) return rc;
  return append_open_file(file, out);
}

int open_file_below(const Fd& root, std::string_view rel, Fd* out) {
  Fd file;
  if (int rc = open_below(root, rel, Links::Refuse, O_RDONLY | O_NONBLOCK, &file); rc != 0) return rc;
  struct stat st;
  if (::fstat(file.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  *out = std::move(file);
  return 0;
}

void use_step_walk_only(bool on) { g_single_call = !on; }

}  // namespace fs
