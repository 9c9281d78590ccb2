// Build-time generator: embeds every file of one or more folders into the program.
//
//   embed_assets <out-dir> <name> <url-prefix>=<folder> [<url-prefix>=<folder> ...]
//
// Writes three files into <out-dir>:
//   <name>.bin  every file brotli-compressed, one after another;
//   <name>.S    pulls <name>.bin into the program's read-only data (.incbin), so the
//               compiler never has to parse megabytes of array literals;
//   <name>.cc   the asset table: URL path, media type, place in the blob and size of each
//               file, sorted by path for binary search, plus the SHA-256 hashes of the
//               script files in the form a content-security policy takes
//               ('sha256-<base64>').
// Files whose names begin with "." are left out. Outputs are rewritten only when they
// change, so an unchanged front-end does not relink the program.
#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "preview/preview_content_types.h"

namespace stdfs = std::filesystem;

namespace {

struct Entry {
  std::string url_path;
  stdfs::path file;
  std::string media_type;
  std::string compressed;
  size_t raw_size = 0;
  std::string script_hash;  // empty for files that are not scripts
};

std::string read_file(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_if_changed(const stdfs::path& p, const std::string& text) {
  std::error_code ec;
  if (stdfs::exists(p, ec) && read_file(p) == text) return;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string lower_extension(const stdfs::path& p) {
  std::string ext = p.extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// The front-end's own kinds of file that no pupil's page is served: the code editor's
// icon font and the web app's manifest.
constexpr std::pair<std::string_view, std::string_view> kFrontEndOnlyTypes[] = {
    {"ttf", "font/ttf"},
    {"webmanifest", "application/manifest+json; charset=utf-8"},
};

// The preview server's table for every kind of file that a pupil's page has too, so that
// the window serves the front-end's scripts, styles and pictures with the types it
// serves the pupil's own. Its text types carry "; charset=utf-8": without it WebKit
// reads UTF-8 as Latin-1.
std::string media_type_for(const stdfs::path& p) {
  const std::string ext = lower_extension(p);
  for (const auto& [e, type] : kFrontEndOnlyTypes)
    if (ext == e) return std::string(type);
  for (const auto& entry : CONTENT_TYPES)
    if (ext == entry.extension) return std::string(entry.type);
  return std::string(DEFAULT_CONTENT_TYPE);
}

bool is_script(const stdfs::path& p) {
  const std::string ext = lower_extension(p);
  return ext == "js" || ext == "mjs";
}

std::string compress(const std::string& raw) {
  size_t size = BrotliEncoderMaxCompressedSize(raw.size());
  if (size == 0) size = raw.size() + 1024;
  std::string out(size, '\0');
  // Quality 9 keeps a full front-end build (the code editor included) at a few seconds;
  // 11 saves a few percent more at many times the cost.
  if (!BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                             reinterpret_cast<const uint8_t*>(raw.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

std::string script_hash(const std::string& raw) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  // A string never holds more than PTRDIFF_MAX bytes, so its size fits the signed length.
  g_checksum_update(sum, reinterpret_cast<const guchar*>(raw.data()), static_cast<gssize>(raw.size()));
  guint8 digest[32];
  gsize len = sizeof digest;
  g_checksum_get_digest(sum, digest, &len);
  g_checksum_free(sum);
  gchar* b64 = g_base64_encode(digest, len);
  std::string text = "'sha256-" + std::string(b64) + "'";
  g_free(b64);
  return text;
}

void process(Entry& e) {
  const std::string raw = read_file(e.file);
  e.raw_size = raw.size();
  e.compressed = compress(raw);
  if (is_script(e.file)) e.script_hash = script_hash(raw);
}

std::string c_string(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::vector<Entry> collect(const std::vector<std::pair<std::string, stdfs::path>>& roots) {
  std::vector<Entry> entries;
  for (const auto& [prefix, root] : roots) {
    if (!stdfs::is_directory(root)) continue;  // nothing built yet: an empty table
    for (auto it = stdfs::recursive_directory_iterator(root); it != stdfs::recursive_directory_iterator(); ++it) {
      const std::string name = it->path().filename().string();
      if (!name.empty() && name[0] == '.') {
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file()) continue;
      Entry e;
      e.url_path = prefix + stdfs::relative(it->path(), root).generic_string();
      e.file = it->path();
      e.media_type = media_type_for(it->path());
      entries.push_back(std::move(e));
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.url_path < b.url_path; });
  for (size_t i = 1; i < entries.size(); ++i)
    if (entries[i].url_path == entries[i - 1].url_path)
      throw std::runtime_error("two files for " + entries[i].url_path);
  return entries;
}

void compress_all(std::vector<Entry>& entries) {
  const size_t workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::future<void>> jobs;
  std::atomic<size_t> next{0};
  for (size_t w = 0; w < workers; ++w)
    jobs.push_back(std::async(std::launch::async, [&] {
      for (size_t i; (i = next++) < entries.size();) process(entries[i]);
    }));
  for (auto& j : jobs) j.get();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: embed_assets <out-dir> <name> <url-prefix>=<folder>...\n";
    return 2;
  }
  try {
    const stdfs::path out_dir = argv[1];
    const std::string name = argv[2];
    std::vector<std::pair<std::string, stdfs::path>> roots;
    for (int i = 3; i < argc; ++i) {
      const std::string arg = argv[i];
      const size_t eq = arg.find('=');
      if (eq == std::string::npos || arg[0] != '/' || arg[eq - 1] != '/')
        throw std::runtime_error("expected /prefix/=folder, got " + arg);
      roots.emplace_back(arg.substr(0, eq), stdfs::path(arg.substr(eq + 1)));
    }

    std::vector<Entry> entries = collect(roots);
    compress_all(entries);

    std::string blob;
    std::ostringstream table;
    table << "// Generated by tools/embed_assets.cc. Do not edit.\n"
          << "#include \"assets.h\"\n\n"
          << "extern \"C\" const unsigned char " << name << "_blob[];\n\n"
          << "namespace {\n\n"
          << "const EmbeddedAsset kFiles[] = {\n";
    std::vector<std::string> hashes;
    for (const Entry& e : entries) {
      table << "    {" << c_string(e.url_path) << ", " << c_string(e.media_type) << ", "
            << blob.size() << "u, " << e.compressed.size() << "u, " << e.raw_size << "u},\n";
      blob += e.compressed;
      if (!e.script_hash.empty()) hashes.push_back(e.script_hash);
    }
    if (entries.empty()) table << "    {\"\", \"\", 0u, 0u, 0u},\n";
    table << "};\n\nconst char* const kScriptHashes[] = {\n";
    for (const std::string& h : hashes) table << "    " << c_string(h) << ",\n";
    if (hashes.empty()) table << "    nullptr,\n";
    table << "};\n\n}  // namespace\n\n"
          << "AssetTable " << name << "() {\n"
          << "  return AssetTable{kFiles, " << entries.size() << "u, " << name << "_blob, kScriptHashes, "
          << hashes.size() << "u};\n}\n";

    stdfs::create_directories(out_dir);
    const stdfs::path bin = stdfs::absolute(out_dir / (name + ".bin"));
    write_if_changed(bin, blob);
    write_if_changed(out_dir / (name + ".cc"), table.str());
    std::ostringstream asm_text;
    asm_text << "// Generated by tools/embed_assets.cc. Do not edit.\n"
             << "  .section .rodata\n  .balign 16\n"
             << "  .global " << name << "_blob\n"
             << "  .type " << name << "_blob, @object\n"
             << name << "_blob:\n"
             << "  .incbin " << c_string(bin.string()) << "\n"
             << "  .byte 0\n"
             << "  .section .note.GNU-stack,\"\",@progbits\n";
    write_if_changed(out_dir / (name + ".S"), asm_text.str());
  } catch (const std::exception& e) {
    std::cerr << "embed_assets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
