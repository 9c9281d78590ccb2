// Several programs writing drafts to one drafts file at once, as copies of the program
// in one home (a shared computer, a second start without a session bus) do: each writer
// is a process of its own that puts drafts one after another as fast as it can, each put
// holding the lock for one read and one write of the file. For 1 writer (the anchor) and
// for each count of writers given, prints the median, the 99th percentile and the
// slowest put, with their ratio to the anchor's median, and how many puts gave up
// waiting for the lock (kDraftLockWait), beside the machine's load.
//   ovelin_drafts_lock_bench [puts per writer, default 300] [writer counts, default 3 8]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drafts.h"

namespace {

struct Figures {
  std::vector<double> ms;  // every put's time, in milliseconds
  size_t gave_up = 0;
};

// One writer's puts; their times go to the pipe as doubles, a failed put as -1.
void write_drafts_as_one_program(const std::string& file, int writer, int puts, int out) {
  DraftStore store;
  if (!store.open(file)) std::_Exit(2);
  std::string text(2000, 'x');
  for (int i = 0; i < puts; ++i) {
    text.replace(0, 12, std::to_string(1000000000000 + i));  // a new text each time: each put writes
    const auto began = std::chrono::steady_clock::now();
    const bool kept = static_cast<bool>(
        store.put("/pupil/p", "w" + std::to_string(writer) + "-" + std::to_string(i % 10) + ".html", text));
    const double ms =
        kept ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count() : -1;
    if (::write(out, &ms, sizeof ms) != sizeof ms) std::_Exit(3);
  }
  std::_Exit(0);
}

Figures run(int writers, int puts) {
  const std::string folder = (std::filesystem::temp_directory_path() /
                              ("ovelin-drafts-lock-" + std::to_string(::getpid()) + "-" + std::to_string(writers)))
                                 .string();
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/drafts.json";
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) std::exit(1);
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipe_fds[0]);
      write_drafts_as_one_program(file, w, puts, pipe_fds[1]);
    }
    children.push_back(pid);
  }
  ::close(pipe_fds[1]);
  Figures f;
  double ms = 0;
  while (::read(pipe_fds[0], &ms, sizeof ms) == sizeof ms) {
    if (ms < 0) ++f.gave_up;
    else f.ms.push_back(ms);
  }
  ::close(pipe_fds[0]);
  for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(folder);
  std::sort(f.ms.begin(), f.ms.end());
  return f;
}

double at(const std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  const int puts = argc > 1 ? std::atoi(argv[1]) : 300;
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {3, 8};
  counts.insert(counts.begin(), 1);

  double load[3] = {0, 0, 0};
  (void)::getloadavg(load, 3);
  std::printf("drafts puts by writers at once, %d puts each; lock wait %lld ms; load %.2f %.2f %.2f\n", puts,
              static_cast<long long>(kDraftLockWait.count()), load[0], load[1], load[2]);
  double anchor = 0;
  for (int writers : counts) {
    const Figures f = run(writers, puts);
    const double median = at(f.ms, 0.5);
    if (writers == 1) anchor = median;
    const auto ratio = [&](double v) { return anchor > 0 ? v / anchor : 0; };
    std::printf("  %d writer%s %s median %7.2f ms (%5.1fx)  p99 %8.2f ms (%6.1fx)  slowest %8.2f ms (%6.1fx)  "
                "gave up %zu of %d\n",
                writers, writers == 1 ? " " : "s", writers == 1 ? "(anchor)" : "        ", median, ratio(median),
                at(f.ms, 0.99), ratio(at(f.ms, 0.99)), f.ms.empty() ? 0 : f.ms.back(),
                ratio(f.ms.empty() ? 0 : f.ms.back()), f.gave_up, writers * puts);
  }
  return 0;
}
