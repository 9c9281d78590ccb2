#include "listing_reply.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "file_version.h"
#include "project_files.h"
#include "project_listing.h"
#include "support/memory_file_bytes.h"
#include "support/temp_dir.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;
// Each file's modification time and content hash, as the reply gives them.
using Versions = std::vector<std::pair<int64_t, uint64_t>>;

// Reads the binary form back, the way the page does; with versions, the versions that
// follow the contents too (to_binary's reference form has none).
Files decode_or_throw(std::string_view reply, Versions* versions = nullptr) {
  size_t at = 0;
  auto take = [&](size_t n) {
    if (at + n > reply.size()) throw std::runtime_error("reply cut short");
    std::string_view part = reply.substr(at, n);
    at += n;
    return part;
  };
  auto number = [&](size_t n) {
    uint64_t v = 0;
    std::string_view b = take(n);
    for (size_t i = n; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[i]);
    return v;
  };
  if (take(4) != kListingReplyMark) throw std::runtime_error("no mark");
  const uint64_t count = number(4);
  std::vector<std::pair<uint64_t, uint64_t>> sizes;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t path = number(4);
    sizes.emplace_back(path, number(8));
  }
  Files files;
  for (const auto& [path, bytes] : sizes) files.emplace_back(std::string(take(path)), "");
  for (size_t i = 0; i < files.size(); ++i) files[i].second = std::string(take(sizes[i].second));
  for (size_t i = 0; versions != nullptr && i < files.size(); ++i) {
    const auto modified = static_cast<int64_t>(number(8));
    versions->emplace_back(modified, number(8));
  }
  if (at != reply.size()) throw std::runtime_error("bytes after the contents");
  return files;
}

// The JSON form, read by a general parser event by event: a tree of one value per byte
// would take far longer than the rest of the test for the 16 MB file.
struct JsonFiles : nlohmann::json_sax<nlohmann::json> {
  Files files;
  std::string last_key;
  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t b) override {
    files.back().second += static_cast<char>(b);
    return last_key == "bytes" && b < 256;
  }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool string(string_t& s) override {
    if (last_key != "path") return false;
    files.back().first = s;
    return true;
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    files.emplace_back();
    return true;
  }
  bool key(string_t& k) override {
    last_key = k;
    return true;
  }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// A reply that cannot be read back whole fails the test (named by the case's trace).
Files decode(std::string_view reply, Versions* versions = nullptr) {
  try {
    return decode_or_throw(reply, versions);
  } catch (const std::runtime_error& e) {
    ADD_FAILURE() << "unreadable reply: " << e.what();
    return {};
  }
}

// The reply as the page's process gets it: sealed, so that its mapping cannot change.
Files decode(const MemoryFile& reply, Versions* versions) {
  EXPECT_TRUE(reply.sealed());
  return decode(bytes_of(reply), versions);
}

Files decode(const MemoryFile& reply) {
  Versions versions;
  return decode(reply, &versions);
}

Files from_json(const std::string& text) {
  JsonFiles sax;
  if (!nlohmann::json::sax_parse(text, &sax)) throw std::runtime_error("JSON form unreadable");
  return sax.files;
}

std::string every_byte_value() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

TEST(ListingReply, GivesTheSamePathsAndBytesAsTheJsonForm) {
  std::string big(16u << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) >> 7);
  const struct {
    const char* name;
    Files files;
  } cases[] = {
      {"no files", {}},
      {"an empty file", {{"index.html", ""}}},
      {"every byte value", {{"data.bin.png", every_byte_value()}}},
      {"non-ASCII paths", {{"사진/고양이.png", "야옹"}, {"é/ü.css", "p{}"}, {"가.html", "<p>가</p>"}}},
      {"a 16 MB file beside small ones", {{"a.html", "a"}, {"video/big.mp4", big}, {"z.js", ""}}},
      {"files passed over", {{"a.html", "a"}, {"node_modules/x.js", "x"}, {".hidden.js", "h"}, {"notes.docx", "d"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    for (const auto& [path, bytes] : c.files) t.write(path, bytes);
    auto listing = list_project_files(t.path());
    ASSERT_TRUE(listing) << c.name << ": " << listing.error().message;
    const Files json = from_json(to_json(listing.value()));
    const std::string reference = to_binary(listing.value());
    EXPECT_EQ(decode(reference), json) << c.name;
    auto direct = list_project_binary(t.path());
    ASSERT_TRUE(direct) << c.name << ": " << direct.error().message;
    Versions versions;
    EXPECT_EQ(decode(direct.value(), &versions), json) << c.name;
    const std::string bytes = bytes_of(direct.value());
    EXPECT_TRUE(bytes.compare(0, reference.size(), reference) == 0)
        << c.name << ": not the same bytes as the reference form";
    ASSERT_EQ(versions.size(), json.size()) << c.name;
    for (size_t i = 0; i < json.size(); ++i) {
      EXPECT_EQ(versions[i].second, content_hash(json[i].second)) << c.name << ": " << json[i].first;
    }
  }
}

TEST(ListingReply, RefusesWhatTheJsonListingRefusesWithTheSameText) {
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // gives the folder path to list
    std::string want;
  } cases[] = {
      {"a missing folder", [](const TempDir& t) { return t.at("gone"); }, "프로젝트 폴더를 찾을 수 없습니다."},
      {"a file for a folder", [](const TempDir& t) { return t.write("index.html", "x"); },
       "프로젝트 폴더를 찾을 수 없습니다."},
      {"an empty path", [](const TempDir&) { return std::string(); }, "프로젝트 폴더를 찾을 수 없습니다."},
  };
  for (const auto& c : cases) {
    TempDir t;
    const std::string folder = c.make(t);
    auto binary = list_project_binary(folder);
    ASSERT_FALSE(binary) << c.name;
    EXPECT_EQ(binary.error().message, c.want) << c.name;
    auto json = list_project_files(folder);
    ASSERT_FALSE(json) << c.name;
    EXPECT_EQ(json.error().message, c.want) << c.name;
  }
}

// Folders nest as deep as the file system allows, deeper than one path the kernel takes
// (4096 bytes). Such a tree is made and removed a folder at a time, as no path reaches in.
TEST(ListingReply, ReadsFilesBelowPathsLongerThanTheKernelTakes) {
  TempDir t;
  t.write("top.html", "top");
  const std::string name(200, 'd');
  const int depth = 25;
  std::vector<int> folders{open(t.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(mkdirat(folders.back(), name.c_str(), 0755), 0);
    folders.push_back(openat(folders.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(folders.back(), 0);
  }
  const int file = openat(folders.back(), "deep.html", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(write(file, "bottom", 6), 6);
  close(file);
  std::string deep;
  for (int i = 0; i < depth; ++i) deep += name + "/";

  auto reply = list_project_binary(t.path());
  if (reply) {
    EXPECT_EQ(decode(reply.value()), (Files{{deep + "deep.html", "bottom"}, {"top.html", "top"}}));
  } else {
    ADD_FAILURE() << reply.error().message;
  }

  ASSERT_EQ(unlinkat(folders.back(), "deep.html", 0), 0);
  for (int i = depth; i > 0; --i) {
    close(folders[static_cast<size_t>(i)]);
    ASSERT_EQ(unlinkat(folders[static_cast<size_t>(i) - 1], name.c_str(), AT_REMOVEDIR), 0);
  }
  close(folders.front());
}

// Another program may change a file after the walk has sized it and before it is read.
// The project is the folder "p" of the temporary folder, so that a change can reach out.
TEST(ListingReply, CarriesEachFileAsItIsWhenRead) {
  const std::string grown(5u << 20, 'g');  // more than the reply has room for
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> change;
    Files want;         // when the listing succeeds
    std::string fails;  // or its text
  } cases[] = {
      {"unchanged", [](const TempDir&) {}, {{"a.html", "aaaa"}, {"b/c.css", "cccc"}, {"z.js", "zzzz"}}, ""},
      {"a file grown", [](const TempDir& t) { t.write("p/a.html", "aaaaaaaaaa"); },
       {{"a.html", "aaaaaaaaaa"}, {"b/c.css", "cccc"}, {"z.js", "zzzz"}}, ""},
      {"a file shrunk", [](const TempDir& t) { t.write("p/b/c.css", "c"); },
       {{"a.html", "aaaa"}, {"b/c.css", "c"}, {"z.js", "zzzz"}}, ""},
      {"a file emptied", [](const TempDir& t) { t.write("p/a.html", ""); },
       {{"a.html", ""}, {"b/c.css", "cccc"}, {"z.js", "zzzz"}}, ""},
      {"the last file grown past the reply's room", [&](const TempDir& t) { t.write("p/z.js", grown); },
       {{"a.html", "aaaa"}, {"b/c.css", "cccc"}, {"z.js", grown}}, ""},
      {"a file saved anew under its name",
       [](const TempDir& t) {
         t.write("saved.tmp", "saved");
         ASSERT_EQ(rename(t.at("saved.tmp").c_str(), t.at("p/b/c.css").c_str()), 0);
       },
       {{"a.html", "aaaa"}, {"b/c.css", "saved"}, {"z.js", "zzzz"}}, ""},
      {"a file removed", [](const TempDir& t) { ASSERT_EQ(unlink(t.at("p/z.js").c_str()), 0); }, {},
       "파일을 읽을 수 없습니다: z.js: No such file or directory (os error 2)"},
      {"a file turned into a link",
       [](const TempDir& t) {
         ASSERT_EQ(unlink(t.at("p/a.html").c_str()), 0);
         t.symlink("z.js", "p/a.html");
       },
       {}, "파일을 읽을 수 없습니다: a.html: Too many levels of symbolic links (os error 40)"},
      {"a folder turned into a link out of the project",
       [](const TempDir& t) {
         ASSERT_EQ(rename(t.at("p/b").c_str(), t.at("outside").c_str()), 0);
         t.symlink(t.at("outside"), "p/b");
       },
       {}, "파일을 읽을 수 없습니다: b/c.css: Too many levels of symbolic links (os error 40)"},
      {"a file turned into a pipe",
       [](const TempDir& t) {
         ASSERT_EQ(unlink(t.at("p/z.js").c_str()), 0);
         ASSERT_EQ(mkfifo(t.at("p/z.js").c_str(), 0644), 0);
       },
       {}, "파일을 읽을 수 없습니다: z.js: Invalid argument (os error 22)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    for (const char* f : {"a.html", "b/c.css", "z.js"}) {
      t.write(std::string("p/") + f, std::string(4, f[0] == 'b' ? 'c' : f[0]));
    }
    auto walk = walk_listing(t.at("p"));
    ASSERT_TRUE(walk) << c.name << ": " << walk.error().message;
    c.change(t);
    auto reply = read_listing_reply(walk.value());
    if (!c.fails.empty()) {
      ASSERT_FALSE(reply) << c.name;
      EXPECT_EQ(reply.error().message, c.fails) << c.name;
      continue;
    }
    ASSERT_TRUE(reply) << c.name << ": " << reply.error().message;
    Versions versions;
    EXPECT_EQ(decode(reply.value(), &versions), c.want) << c.name;
    // Each hash is of the bytes the reply holds, not of the size the walk saw.
    for (size_t i = 0; i < versions.size() && i < c.want.size(); ++i) {
      EXPECT_EQ(versions[i].second, content_hash(c.want[i].second)) << c.name << ": " << c.want[i].first;
    }
  }
}

// The page hands a listed file's version back with its save: a file that nobody touched
// since must be listed with exactly the version its last save answered with.
TEST(ListingReply, ListsTheVersionThatTheLastSaveAnswered) {
  TempDir t;
  auto index = write_project_file(t.path(), "index.html", "<p>pupil v1</p>");
  auto style = write_project_file(t.path(), "css/style.css", "");
  ASSERT_TRUE(index && style);
  auto reply = list_project_binary(t.path());
  ASSERT_TRUE(reply) << reply.error().message;
  Versions versions;
  ASSERT_EQ(decode(reply.value(), &versions), (Files{{"css/style.css", ""}, {"index.html", "<p>pupil v1</p>"}}));
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0], std::make_pair(style->modified_ms, style->hash));
  EXPECT_EQ(versions[1], std::make_pair(index->modified_ms, index->hash));
}


// The re-read of only the files that changed: the named files of the listing, with the
// bytes and versions the whole listing gives them, and none of any other path, however
// it is spelled to reach out of the project or past the rules.
TEST(ListingReply, ReadsOnlyTheNamedFilesAsTheListingGivesThem) {
  TempDir t;
  for (const char* f : {"index.html", "css/a.css", "css/b.css", "js/app.js", "node_modules/x.js", "notes.docx"}) {
    t.write(std::string("p/") + f, std::string("content of ") + f);
  }
  t.write("outside.html", "outside");
  t.symlink("index.html", "p/link.html");
  t.symlink(t.at("outside.html"), "p/out.html");
  auto whole = list_project_binary(t.at("p"));
  ASSERT_TRUE(whole) << whole.error().message;
  Versions all_versions;
  const Files all = decode(whole.value(), &all_versions);

  struct Case {
    const char* name;
    std::unordered_set<std::string> paths;
    std::vector<std::string> want;
  } cases[] = {
      {"one file", {"css/b.css"}, {"css/b.css"}},
      {"several, named in any order", {"js/app.js", "index.html", "css/a.css"}, {"css/a.css", "index.html", "js/app.js"}},
      {"none", {}, {}},
      {"gone, ignored, another type or a link: left out",
       {"gone.html", "node_modules/x.js", "notes.docx", "link.html", "out.html", "index.html"},
       {"index.html"}},
      {"spelled to reach out",
       {"../outside.html", t.at("outside.html"), "css/../index.html", "./index.html", "css//a.css", "CSS/a.css"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = read_project_files(t.at("p"), c.paths);
    ASSERT_TRUE(reply) << reply.error().message;
    Versions versions;
    const Files got = decode(reply.value(), &versions);
    Files want;
    Versions want_versions;
    for (const auto& path : c.want) {
      for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].first != path) continue;
        want.push_back(all[i]);
        want_versions.push_back(all_versions[i]);
      }
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(versions, want_versions);
  }
  auto missing = read_project_files(t.at("gone"), {"index.html"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "프로젝트 폴더를 찾을 수 없습니다.");
}

}  // namespace
