/*
 * Tests for the name and path rules that decide what a project keeps, and for the path splitter
 * they rest on. is_ignored_name judges one name, is_ignored_path the components of a path,
 * lowercase_extension and is_allowed_web_file the type, and split_path breaks a path into typed
 * components. Each test is a table of inputs and expected answers, checked one by one, with the
 * input printed on failure.
 */
#include "project_rules.h"

#include <gtest/gtest.h>

#include "path_components.h"

namespace {

// Shared by three tables. In AllowedWebFiles the ignored field holds whether the file is allowed.
struct NameCase {
  const char* name;
  bool ignored;
};

TEST(ProjectRules, IgnoredNames) {
  // A listed name matches with ASCII letter case ignored but otherwise exactly. A trailing space,
  // a suffix, an extension or full-width letters make a name ordinary. "." and ".." are ignored,
  // but the empty name is not.
  const NameCase cases[] = {
      {"", false},           {".", true},           {"..", true},
      {".git", true},        {".DS_Store", true},   {".env.local", true},
      {"NODE_MODULES", true}, {"Dist", true},       {"Coverage", true},
      {"__pycache__", true}, {"package-lock.json", true}, {"Yarn.Lock", true},
      {"ovelin-native", true}, {"Ovelin-Native", true}, {"CMakeCache.txt", true},
      {"src", false},        // a pupil's own sources folder
      {"dist.html", false},  {"my-build", false},   {"node_modules2", false},
      {"dist ", false},      {"ｄｉｓｔ", false},  // full-width letters are not ASCII
      {"index.html", false}, {"수업", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_ignored_name(c.name), c.ignored) << '"' << c.name << '"';
  }
}

TEST(ProjectRules, IgnoredPaths) {
  // Backslashes separate components here too. "C:dist" is ignored because its name part is dist. A
  // leading "." component is not ignored, though ".." is.
  const NameCase cases[] = {
      {"css/.cache/a.js", true}, {"Build/index.html", true}, {"pages/node_modules/x.js", true},
      {"a/b/c.html", false},     {"../dist", true},          {"", false},
      {"a\\.git\\x.html", true}, {"C:dist", true},           {"./a.html", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_ignored_path(c.name), c.ignored) << '"' << c.name << '"';
  }
}

TEST(ProjectRules, LowercaseExtension) {
  // Only the text after the last dot of the last component counts, and it is lowercased; a
  // trailing slash is dropped first. A name that starts with its only dot, a trailing dot, "..",
  // and an extension that is not valid UTF-8 all give an empty result.
  const std::pair<const char*, const char*> cases[] = {
      {"index.HTML", "html"},       {"a/b.Min.JS", "js"}, {"README", ""},
      {".htaccess", ""},            {"index.", ""},       {"archive.tar.gz", "gz"},
      {"lesson/page.html/", "html"}, {"a\\b.CSS", "css"}, {"..", ""},
      {"a/..", ""},                 {"bad.\xff", ""},     {"사진.PNG", "png"},
  };
  for (const auto& [path, ext] : cases) {
    EXPECT_EQ(lowercase_extension(path), ext) << '"' << path << '"';
  }
}

TEST(ProjectRules, AllowedWebFiles) {
  // A bare "html" has no dot and so no extension. "page.html.bak" is judged by "bak" alone.
  const NameCase cases[] = {
      {"index.html", true}, {"INDEX.HTM", true},     {"photo.JPEG", true},
      {"font.woff2", true}, {"clip.webm", true},     {"html", false},
      {"script.ts", false}, {"page.html.bak", false}, {"notes.docx", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_allowed_web_file(c.name), c.ignored) << '"' << c.name << '"';
  }
}

// Renders split_path's result as text so a whole split compares as one string. kinds is indexed by
// the enum value, so its order must follow the declaration order of ComponentKind.
std::string describe(std::string_view path) {
  std::string out;
  for (const auto& c : split_path(path)) {
    static const char* kinds[] = {"prefix", "root", "cur", "parent", "name"};
    if (!out.empty()) out += ' ';
    out += kinds[static_cast<int>(c.kind)];
    if (c.kind == ComponentKind::Name || c.kind == ComponentKind::Prefix) {
      out += ':';
      out += c.text;
    }
  }
  return out;
}

TEST(PathComponents, SplitsWithBothSeparatorsAndPrefixes) {
  // Empty parts and a "." in the middle vanish, but a leading "." stays as cur. A drive letter is
  // a prefix only with its colon at the start, and a later colon belongs to the name. A trailing
  // separator adds nothing, and an empty path gives no components.
  const std::pair<const char*, const char*> cases[] = {
      {"a/b.html", "name:a name:b.html"},
      {"a//b.html", "name:a name:b.html"},
      {"sub\\page.html", "name:sub name:page.html"},
      {"a/./b.html", "name:a name:b.html"},
      {"./index.html", "cur name:index.html"},
      {"/index.html", "root name:index.html"},
      {"\\index.html", "root name:index.html"},
      {"C:\\x.html", "prefix:C: root name:x.html"},
      {"C:x.html", "prefix:C: name:x.html"},
      {"x/a:b", "name:x name:a:b"},
      {"../x.html", "parent name:x.html"},
      {"a/../../x.html", "name:a parent parent name:x.html"},
      {"//server/share/x.html", "prefix://server/share root name:x.html"},
      {"page.html/", "name:page.html"},
      {"", ""},
  };
  for (const auto& [path, want] : cases) {
    EXPECT_EQ(describe(path), want) << '"' << path << '"';
  }
}

}  // namespace
