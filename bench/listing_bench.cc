// Times list_project_files through invoke_handler on a project folder and prints
// the throughput in MB of file bytes per second (the reply text included in the time),
// then the same listing with its binary reply instead of the JSON text.
#include <chrono>
#include <cstdio>
#include <string>

#include "command_handler.h"
#include "json_writer.h"
#include "listing_reply.h"
#include "project_listing.h"

namespace {
struct NoDesktop : PathResolver {
  Result<std::string> desktop_dir() override { return CommandError{"none"}; }
};
struct NoBrowser : UrlOpener {
  Status open_url(const std::string&) override { return ok_status(); }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <project folder> <total file bytes> [runs]\n", argv[0]);
    return 2;
  }
  const double total_mb = std::stod(argv[2]) / 1e6;
  const int runs = argc > 3 ? std::stoi(argv[3]) : 5;
  NoDesktop paths;
  NoBrowser urls;
  AppHandle app{paths, urls};
  ServerStore store;
  const std::string args = "{\"folderPath\":" + json_string(argv[1]) + "}";
  double best = 1e9;
  size_t reply_size = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    CommandReply r = invoke_handler("list_project_files", CommandPayload::json(args), app, store);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.kind != CommandReply::Kind::Resolved) {
      std::fprintf(stderr, "listing failed: %s\n", r.message.c_str());
      return 1;
    }
    reply_size = r.json.size();
    if (s < best) best = s;
  }
  std::printf("list_project_files: %.1f MB of files in %.1f ms (best of %d), %.0f MB/s, reply %.1f MB\n",
              total_mb, best * 1e3, runs, total_mb / best, static_cast<double>(reply_size) / 1e6);
  double binary_best = 1e9;
  size_t binary_size = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    auto listing = list_project_files(argv[1]);
    if (!listing) {
      std::fprintf(stderr, "listing failed: %s\n", listing.error().message.c_str());
      return 1;
    }
    binary_size = to_binary(listing.value()).size();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s < binary_best) binary_best = s;
  }
  std::printf("binary reply: %.1f ms (best of %d), %.0f MB/s, reply %.1f MB\n", binary_best * 1e3, runs,
              total_mb / binary_best, static_cast<double>(binary_size) / 1e6);
  std::printf("seconds %.6f\n", best);
  return 0;
}
