/*
 * Tests the origin rules: whether a request comes from the editor's own top page, which addresses
 * lie on a project's preview origin, and how request headers become the asker. The tables feed the
 * same inputs to several predicates. This checks that they agree: an address on a preview origin
 * is also ours and a pupil's, and it is never on the trusted surface. The application origin is
 * passed in as the last argument, so the development build's own origin can be tested with the
 * same calls.
 */
#include "origin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The application origin as the embedded build names it; the development test passes another
// origin in its place.
constexpr const char* kApp = "ovelin://localhost";
// A project's preview origin, as the editor page makes it.
#define PREVIEW "ovelin://preview-0123456789abcdef0123456789abcdef"

struct AskerCase {
  const char* what;
  bool from_editor_view;
  const char* shown;  // what the editor's view shows
  std::string asker;  // who asks, as the headers or the call token name it
  bool answered;
};

// In this table a case is answered only when the call comes from the editor's view and both the
// shown page and the asker are on the application origin, outside the pupil paths. The host is
// compared without regard to case. A missing shown page, an empty asker, a look-alike host or
// another scheme is each refused.
TEST(Origin, OnlyTheEditorsOwnTopPageIsAnswered) {
  const AskerCase cases[] = {
      {"the editor's page fetching for itself", true, "ovelin://localhost/index.html",
       "ovelin://localhost/index.html", true},
      {"named by its origin alone", true, "ovelin://localhost/index.html", "ovelin://localhost", true},
      {"another page of the application", true, "ovelin://localhost/learn.html?lesson=3",
       "ovelin://localhost/learn.html?lesson=3", true},
      {"the host spelled in capitals", true, "ovelin://LOCALHOST/", "ovelin://Localhost/index.html", true},

      {"another view (the page window)", false, "ovelin://localhost/index.html", "ovelin://localhost/index.html",
       false},
      {"the view shows nothing yet", true, nullptr, "ovelin://localhost/index.html", false},
      {"the view shows a pupil's page", true, "ovelin://localhost/virtual-server/index.html",
       "ovelin://localhost/virtual-server/index.html", false},
      {"the view shows the preview origin", true, PREVIEW "/index.html", "ovelin://localhost/index.html",
       false},
      {"the view shows a foreign page", true, "http://127.0.0.1:4000/", "ovelin://localhost/index.html", false},

      {"a load that names nobody", true, "ovelin://localhost/index.html", "", false},
      {"the preview frame", true, "ovelin://localhost/index.html", PREVIEW "/index.html", false},
      {"a pupil's page on the application origin", true, "ovelin://localhost/index.html",
       "ovelin://localhost/p/virtual-server/a.html", false},
      {"a page of another origin", true, "ovelin://localhost/index.html", "http://127.0.0.1:4000/x.html", false},
      {"a look-alike host", true, "ovelin://localhost/index.html", "ovelin://localhost.evil/index.html", false},
      {"another scheme, same host", true, "ovelin://localhost/index.html", "http://localhost/index.html", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_editor_top_page(c.from_editor_view, c.shown, c.asker, kApp), c.answered) << c.what;
  }
}

struct PreviewCase {
  const char* uri;
  const char* origin;  // preview_origin_of; empty when the address is on no preview origin
};

// The preview host must be "preview-" followed by exactly 32 lowercase hex digits. Upper case, 31
// or 33 digits, a non-hex letter, a suffix or a port are each refused. A scheme in capitals and
// user info before the host still give the lowercase origin.
TEST(Origin, EveryProjectsPreviewHostIsAPreviewOriginAndNothingElseIs) {
  const PreviewCase cases[] = {
      {PREVIEW "/virtual-server/index.html", PREVIEW},
      {PREVIEW "/", PREVIEW},
      {PREVIEW, PREVIEW},
      {"ovelin://preview-ffffffffffffffffffffffffffffffff/a.png", "ovelin://preview-ffffffffffffffffffffffffffffffff"},
      {"OVELIN://preview-0123456789abcdef0123456789abcdef/", PREVIEW},

      // The one shared origin of before, and hosts that only look like a project's.
      {"ovelin://preview/virtual-server/index.html", ""},
      {"ovelin://preview-0123456789ABCDEF0123456789ABCDEF/", ""},
      {"ovelin://preview-0123456789abcdef0123456789abcde/", ""},
      {"ovelin://preview-0123456789abcdef0123456789abcdef0/", ""},
      {"ovelin://preview-0123456789abcdef0123456789abcdeg/", ""},
      {"ovelin://preview-0123456789abcdef0123456789abcdef.evil/", ""},
      {"ovelin://preview-0123456789abcdef0123456789abcdef:8080/", ""},
      {"ovelin://user@preview-0123456789abcdef0123456789abcdef/", PREVIEW},
      {"http://preview-0123456789abcdef0123456789abcdef/", ""},
      {"ovelin://localhost/virtual-server/index.html", ""},
      {"ovelin://localhost/index.html", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(preview_origin_of(c.uri), c.origin) << c.uri;
    // An empty expected origin means the address is on no preview origin, so every derived
    // predicate can be checked from that one field.
    EXPECT_EQ(is_preview_file(c.uri), *c.origin != '\0') << c.uri;
    // An address counts as ours if it is on a preview origin or on the application origin itself.
    EXPECT_EQ(is_our_address(c.uri, kApp), *c.origin != '\0' || on_origin(c.uri, kApp)) << c.uri;
    if (*c.origin != '\0') {
      EXPECT_TRUE(is_pupil_address(c.uri, kApp)) << c.uri;
      EXPECT_FALSE(on_trusted_surface(c.uri, kApp)) << c.uri;
    }
  }
}

// The rule compares the scheme, host and port of the origin it is given, so localhost:3001 and the
// embedded scheme both fail against the development origin.
TEST(Origin, TheDevelopmentBuildsEditorHasItsServersOrigin) {
  const std::string dev = "http://localhost:3000";
  EXPECT_TRUE(is_editor_top_page(true, "http://localhost:3000/index.html", "http://localhost:3000/", dev));
  EXPECT_FALSE(is_editor_top_page(true, "http://localhost:3000/index.html", "http://localhost:3001/", dev))
      << "another port is another origin";
  EXPECT_FALSE(is_editor_top_page(true, "ovelin://localhost/index.html", "ovelin://localhost/index.html", dev))
      << "the embedded origin is not the development build's";
}

TEST(Origin, RequestSendersAsTheRuleSeesThem) {
  // The reply addresses pass the request's headers through request_sender first: an
  // about: referrer or an opaque origin names nobody, and nobody is refused.
  const std::string page = "ovelin://localhost/index.html";
  // Both an Origin naming the application and a Referer naming the page let the page through.
  EXPECT_TRUE(is_editor_top_page(true, page.c_str(), request_sender("ovelin://localhost", page.c_str()), kApp));
  // An Origin alone, with no Referer, is enough to name the editor.
  EXPECT_TRUE(is_editor_top_page(true, page.c_str(), request_sender("ovelin://localhost", nullptr), kApp));
  EXPECT_FALSE(is_editor_top_page(true, page.c_str(), request_sender("null", nullptr), kApp));
  // With no Origin, an about:srcdoc Referer names nobody.
  EXPECT_FALSE(is_editor_top_page(true, page.c_str(), request_sender(nullptr, "about:srcdoc"), kApp));
  EXPECT_FALSE(is_editor_top_page(true, page.c_str(), request_sender(nullptr, nullptr), kApp));
  // When both are present, the Referer's page is what counts: here it is a pupil's page on the
  // application origin, so it is refused.
  EXPECT_FALSE(is_editor_top_page(true, page.c_str(),
                                  request_sender("ovelin://localhost", "ovelin://localhost/virtual-server/a.html"), kApp))
      << "the Referer names the page where the Origin names only the origin";
}

}  // namespace
