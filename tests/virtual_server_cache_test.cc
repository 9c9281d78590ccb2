/*
 * Tests VirtualFileCache, which keeps bytes per origin and path together with a mark, within a
 * byte budget. It also tests GivenWithPage, which holds files sent with a page so that each can be
 * taken once within a time window. put drops the test's reference once the cache has taken the
 * bytes. held releases the reference that find hands out.
 */
#include "virtual_server_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kDiary = "ovelin://preview-11111111111111111111111111111111";
constexpr const char* kTodo = "ovelin://preview-22222222222222222222222222222222";

GBytes* bytes_of(const std::string& text) { return g_bytes_new(text.data(), text.size()); }

std::string text_of(GBytes* bytes) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return std::string(data, size);
}

// The mark and text held for the file, or "-" for none.
std::string held(VirtualFileCache& cache, const char* origin, const char* path) {
  auto [mark, bytes] = cache.find(origin, path);
  // A mark returned without bytes becomes its own text, so a cache that gives one fails the
  // comparison.
  if (bytes == nullptr) return mark.empty() ? "-" : "mark without bytes";
  std::string out = mark + "=" + text_of(bytes);
  g_bytes_unref(bytes);
  return out;
}

void put(VirtualFileCache& cache, const char* origin, const char* path, const char* mark, const std::string& text) {
  GBytes* bytes = bytes_of(text);
  cache.put(origin, path, mark, bytes);
  g_bytes_unref(bytes);
}

TEST(VirtualFileCache, KeepsEachOriginsFilesApartAndTheNewestMarkOfEach) {
  VirtualFileCache cache;
  put(cache, kDiary, "img/a.png", "p:1", "diary's a");
  put(cache, kTodo, "img/a.png", "p:2", "todo's a");
  put(cache, kDiary, "img/b.png", "p:3", "b");
  put(cache, kDiary, "img/b.png", "p:4", "b, edited");
  EXPECT_EQ(held(cache, kDiary, "img/a.png"), "p:1=diary's a");
  EXPECT_EQ(held(cache, kTodo, "img/a.png"), "p:2=todo's a");
  EXPECT_EQ(held(cache, kDiary, "img/b.png"), "p:4=b, edited");
  EXPECT_EQ(held(cache, kTodo, "img/b.png"), "-");
  // The 9 is "b, edited": replacing b.png counts only its newest bytes, 9 + 8 + 9 = 26 in all.
  EXPECT_EQ(cache.held_bytes(), std::string("diary's a").size() + std::string("todo's a").size() + 9);

  cache.forget(kDiary, "img/b.png");
  EXPECT_EQ(held(cache, kDiary, "img/b.png"), "-");
  // A file sent without a mark (a text) takes the place of its old bytes.
  put(cache, kDiary, "img/a.png", "", "now a text");
  // After the put with an empty mark, the file is no longer held at all, rather than kept with its
  // old bytes.
  EXPECT_EQ(held(cache, kDiary, "img/a.png"), "-");
  EXPECT_EQ(cache.held_bytes(), std::string("todo's a").size());
}

TEST(VirtualFileCache, BytesHandedOutOutliveTheirEntry) {
  VirtualFileCache cache(16);
  put(cache, kDiary, "a.png", "p:1", "12345678");
  auto [mark, bytes] = cache.find(kDiary, "a.png");
  ASSERT_NE(bytes, nullptr);
  put(cache, kDiary, "a.png", "p:2", "abcdefgh");  // replaces, and unrefs its own reference
  cache.clear();
  // The reference from find keeps the first bytes alive even after they are replaced and the cache
  // is cleared.
  EXPECT_EQ(text_of(bytes), "12345678");
  g_bytes_unref(bytes);
}

TEST(VirtualFileCache, StaysWithinItsBudgetDroppingTheLeastRecentlyUsed) {
  struct Case {
    const char* what;
    const char* touched;  // found again before the third file comes, or nullptr
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"the oldest goes", nullptr, "-", "p:b=bbbb"},
      {"a file used since stays", "a.png", "p:a=aaaa", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With a budget of 10 and files of 4 bytes, the third put (12 bytes) must drop one file,
    // leaving 8.
    VirtualFileCache cache(10);
    put(cache, kDiary, "a.png", "p:a", "aaaa");
    put(cache, kDiary, "b.png", "p:b", "bbbb");
    // Only the side effect of find matters here: it marks the file as just used, so the other one
    // is dropped first.
    if (c.touched != nullptr) held(cache, kDiary, c.touched);
    put(cache, kDiary, "c.png", "p:c", "cccc");
    EXPECT_EQ(held(cache, kDiary, "a.png"), c.a);
    EXPECT_EQ(held(cache, kDiary, "b.png"), c.b);
    EXPECT_EQ(held(cache, kDiary, "c.png"), "p:c=cccc");
    EXPECT_EQ(cache.held_bytes(), 8u);
  }

  // A file larger than the whole budget is never kept, and leaves the others be.
  VirtualFileCache cache(10);
  put(cache, kDiary, "a.png", "p:a", "aaaa");
  // 11 bytes is over the budget of 10.
  put(cache, kDiary, "huge.png", "p:h", "0123456789x");
  EXPECT_EQ(held(cache, kDiary, "huge.png"), "-");
  EXPECT_EQ(held(cache, kDiary, "a.png"), "p:a=aaaa");
}

// The fields are in the order is_text, text, mark, as taken reads them.
GivenWithPage::File text_file(const std::string& text) { return {true, text, ""}; }
GivenWithPage::File media_file(const std::string& mark) { return {false, "", mark}; }

// What is taken for the path: its text or mark, or "-" for nothing.
std::string taken(GivenWithPage& given, const char* origin, const char* path, gint64 now_us) {
  auto file = given.take(origin, path, now_us);
  if (!file) return "-";
  return file->is_text ? "text " + file->text : "mark " + file->mark;
}

TEST(GivenWithPage, EachFileIsTakenOnceByItsOwnOriginWhileThePageIsNew) {
  GivenWithPage given;
  given.give(kDiary, {{"style.css", text_file("p {}")}, {"a.png", media_file("p:1")}}, 1000);
  given.give(kTodo, {{"style.css", text_file("h1 {}")}}, 1000);
  EXPECT_EQ(taken(given, kDiary, "style.css", 2000), "text p {}");
  EXPECT_EQ(taken(given, kDiary, "style.css", 2000), "-") << "a second request asks the page";
  EXPECT_EQ(taken(given, kTodo, "style.css", 2000), "text h1 {}");
  EXPECT_EQ(taken(given, kDiary, "other.css", 2000), "-");
  // Exactly kKeptUs after the page was given still counts, so the window includes its end.
  EXPECT_EQ(taken(given, kDiary, "a.png", 1000 + GivenWithPage::kKeptUs), "mark p:1") << "still in time";

  // A newer page of the origin replaces what came with the older one.
  given.give(kDiary, {{"style.css", text_file("old")}, {"b.png", media_file("p:2")}}, 5000);
  given.give(kDiary, {{"style.css", text_file("new")}}, 6000);
  // b.png came only with the older page, so the newer give dropped it.
  EXPECT_EQ(taken(given, kDiary, "b.png", 7000), "-");
  EXPECT_EQ(taken(given, kDiary, "style.css", 7000), "text new");

  // Too late: the page may have changed the file since.
  given.give(kDiary, {{"style.css", text_file("p {}")}}, 10000);
  // One microsecond past the window.
  EXPECT_EQ(taken(given, kDiary, "style.css", 10001 + GivenWithPage::kKeptUs), "-");
  // The late take has removed the file, so even a time inside the window now finds nothing.
  EXPECT_EQ(taken(given, kDiary, "style.css", 10002), "-") << "nor later at all";
}

}  // namespace
