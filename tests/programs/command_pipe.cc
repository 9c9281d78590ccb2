// command_pipe --desktop <folder>: the command handler of the real window, served over
// standard input and output, so that the browser tests of the desktop mode talk to the
// core's own commands (their texts, their checks, the real disk) and only the transport
// between page and native code is a stand-in. The Desktop folder is the one given; the
// default browser is started through xdg-open from PATH, as in the window, so a test
// puts a recording xdg-open there (or none, to see the launch fail).
//
// One call at a time, in order, on the main thread (the UI thread of the window), each
// answered before the next is read. Framing, every length a decimal byte count:
//   call:   "<kind> <command length> <data length>\n" <command> <data>
//           kind "j": data is the arguments as JSON text; "b": the raw bytes
//   answer: "<kind> <length>\n" <text>
//           kind "r": resolved, text is the JSON value; "b": resolved, the reply's bytes in
//           their binary form (the listing); "e": rejected, text is the message
// A name that no command has is rejected with the shell's own text, as the window does.
// The program ends with 0 when its input ends, with 1 on a malformed call or bad use.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command_handler.h"
#include "drafts.h"
#include "platform.h"
#include "preview/preview_server_store.h"
#include "preview/preview_url_opener.h"

namespace {

// No call of the tests comes near this; a larger length is a broken frame, not a call.
constexpr unsigned long long kMaxFrameBytes = 1ull << 30;

class FixedDesktop final : public PathResolver {
 public:
  explicit FixedDesktop(std::string path) : path_(std::move(path)) {}
  Result<std::string> desktop_dir() override { return path_; }

 private:
  std::string path_;
};

bool read_exact(std::string& out, size_t size) {
  out.resize(size);
  return size == 0 || std::fread(out.data(), 1, size, stdin) == size;
}

// The header line of a call, without its newline; false at the end of the input.
bool read_header(std::string& line) {
  line.clear();
  for (int c; (c = std::fgetc(stdin)) != EOF;) {
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
  }
  return false;
}

bool parse_header(const std::string& line, char* kind, size_t* command_size, size_t* data_size) {
  unsigned long long command = 0, data = 0;
  char k = 0;
  char rest = 0;
  if (std::sscanf(line.c_str(), "%c %llu %llu%c", &k, &command, &data, &rest) != 3) return false;
  if ((k != 'j' && k != 'b') || command > kMaxFrameBytes || data > kMaxFrameBytes) return false;
  *kind = k;
  *command_size = static_cast<size_t>(command);
  *data_size = static_cast<size_t>(data);
  return true;
}

bool answer(char kind, std::string_view text) {
  std::fprintf(stdout, "%c %zu\n", kind, text.size());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0;
}

int usage() {
  std::fprintf(stderr, "usage: command_pipe --desktop <folder>\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[1]) != "--desktop") return usage();
  FixedDesktop desktop(argv[2]);
  XdgUrlOpener urls;
  // The drafts live beside the test's home, as the program's live in its data folder.
  DraftStore drafts;
  if (const char* root = std::getenv("OVELIN_PIPE_ROOT")) {
    if (auto st = drafts.open(std::string(root) + "/data/drafts.json"); !st) {
      std::fprintf(stderr, "command_pipe: %s\n", st.error().message.c_str());
    }
  }
  AppHandle app{desktop, urls, &drafts};
  ServerStore store;

  std::string header, command, data;
  while (read_header(header)) {
    char kind = 0;
    size_t command_size = 0, data_size = 0;
    if (!parse_header(header, &kind, &command_size, &data_size) || !read_exact(command, command_size) ||
        !read_exact(data, data_size)) {
      std::fprintf(stderr, "command_pipe: malformed call: %s\n", header.c_str());
      return 1;
    }
    const CommandPayload payload = kind == 'b' ? CommandPayload::bytes(data) : CommandPayload::json(data);
    const CommandReply r = invoke_handler(command, payload, app, store);
    bool sent = false;
    switch (r.kind) {
      case CommandReply::Kind::Resolved:
        sent = answer('r', r.json);
        break;
      case CommandReply::Kind::Bytes: {
        std::string bytes;
        if (int rc = r.file.read_all(&bytes); rc != 0) {
          std::fprintf(stderr, "command_pipe: the reply could not be read back (%d)\n", rc);
          return 1;
        }
        sent = answer('b', bytes);
        break;
      }
      case CommandReply::Kind::Rejected:
        sent = answer('e', r.message);
        break;
      case CommandReply::Kind::NotHandled:
        sent = answer('e', unknown_command_text(command));
        break;
    }
    if (!sent) return 1;
  }
  return 0;
}
