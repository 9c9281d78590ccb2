// Times one way of listing a project folder in a fresh process: the first call, which
// pays for fresh memory, and the median of the calls after it. One way per process, so
// that no way inherits memory another has already touched.
//   json         list_project_files, the reply as the JSON text the command gave before
//                its replies went as bytes
//   binary       list_project_binary, the files copied straight into the binary reply, a
//                sealed memory file the page's process maps
//   binary-copy  list_project_files, then its binary form made from the listing
// Prints "first <seconds> <cpu seconds> <page faults>", the same for "later", and
// "reply <bytes>". The processor time beside the clock's: on a loaded machine a call
// also waits for its turn, which the clock counts and the processor time does not.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "listing_reply.h"
#include "project_listing.h"
#include "records.h"

namespace {

// One listing: the size of its reply, which the way holds until its next call, or
// nothing with the message printed when it failed.
using Way = std::function<std::optional<size_t>()>;

std::optional<size_t> failed(const std::string& message) {
  std::fprintf(stderr, "listing failed: %s\n", message.c_str());
  return std::nullopt;
}

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long page_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

double median_after_first(std::vector<double> v) {
  v.erase(v.begin());
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <project folder> json|binary|binary-copy [calls]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1], way_name = argv[2];
  const int calls = argc > 3 ? std::max(2, std::stoi(argv[3])) : 6;

  Way way;
  std::string held_text;
  MemoryFile held_file;
  if (way_name == "json") {
    way = [&]() -> std::optional<size_t> {
      auto listing = list_project_files(folder);
      if (!listing) return failed(listing.error().message);
      held_text = to_json(listing.value());
      return held_text.size();
    };
  } else if (way_name == "binary") {
    way = [&]() -> std::optional<size_t> {
      auto reply = list_project_binary(folder);
      if (!reply) return failed(reply.error().message);
      held_file = std::move(reply).value();
      return held_file.size();
    };
  } else if (way_name == "binary-copy") {
    way = [&]() -> std::optional<size_t> {
      auto listing = list_project_files(folder);
      if (!listing) return failed(listing.error().message);
      held_text = to_binary(listing.value());
      return held_text.size();
    };
  } else {
    std::fprintf(stderr, "unknown way: %s\n", way_name.c_str());
    return 2;
  }

  std::vector<double> seconds, cpu, faults;
  size_t reply_size = 0;
  for (int i = 0; i < calls; ++i) {
    // The reply before is freed here, outside the clock: the shell holds a reply until
    // the page has it.
    held_text = std::string();
    held_file = MemoryFile();
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = cpu_seconds();
    const long faults_start = page_faults();
    std::optional<size_t> reply = way();
    cpu.push_back(cpu_seconds() - cpu_start);
    faults.push_back(static_cast<double>(page_faults() - faults_start));
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!reply) return 1;
    reply_size = *reply;
  }
  std::printf("first %.6f %.6f %.0f\n", seconds.front(), cpu.front(), faults.front());
  std::printf("later %.6f %.6f %.0f\n", median_after_first(seconds), median_after_first(cpu),
              median_after_first(faults));
  std::printf("reply %zu\n", reply_size);
  return 0;
}
