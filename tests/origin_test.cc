#include "origin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kApp = "ovelin://localhost";

struct AskerCase {
  const char* what;
  bool from_editor_view;
  const char* shown;  // what the editor's view shows
  std::string asker;  // who asks, as the headers or the call token name it
  bool answered;
};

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
      {"the view shows the preview origin", true, "ovelin://preview/index.html", "ovelin://localhost/index.html",
       false},
      {"the view shows a foreign page", true, "http://127.0.0.1:4000/", "ovelin://localhost/index.html", false},

      {"a load that names nobody", true, "ovelin://localhost/index.html", "", false},
      {"the preview frame", true, "ovelin://localhost/index.html", "ovelin://preview/index.html", false},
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
  EXPECT_TRUE(is_editor_top_page(true, page.c_str(), request_sender("ovelin://localhost", page.c_str()), kApp));
  EXPECT_TRUE(is_editor_top_page(true, page.c_str(), request_sender("ovelin://localhost", nullptr), kApp));
  EXPECT_FALSE(is_editor_top_page(true, page.c_str(), request_sender("null", nullptr), kApp));
  EXPECT_FALSE(is_editor_top_page(true, page.c_str(), request_sender(nullptr, "about:srcdoc"), kApp));
  EXPECT_FALSE(is_editor_top_page(true, page.c_str(), request_sender(nullptr, nullptr), kApp));
  EXPECT_FALSE(is_editor_top_page(true, page.c_str(),
                                  request_sender("ovelin://localhost", "ovelin://localhost/virtual-server/a.html"), kApp))
      << "the Referer names the page where the Origin names only the origin";
}

}  // namespace
