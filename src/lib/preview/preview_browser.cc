/*
 * Checks that a URL is a loopback http preview address before handing it to the platform opener,
 * and wraps launch failures in Korean display text.
 */
#include "preview/preview_browser.h"

namespace {

constexpr std::string_view kCannotOpen = "브라우저를 열 수 없습니다: ";
constexpr std::string_view kLocalOnly = "오벨린 스쿨이 연 localhost 주소만 열 수 있습니다.";

bool is_port(std::string_view digits) {
  if (digits.empty()) return false;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 65535) return false;  // no need to read on: it can only grow
  }
  // Port 0 is refused, while leading zeros pass, so "0080" reads as 80.
  return value >= 1;
}

bool is_local_preview_url(std::string_view url) {
  constexpr std::string_view scheme = "http://";
  if (url.substr(0, scheme.size()) != scheme) return false;
  std::string_view host_port = url.substr(scheme.size());
  // The host and port end at the first slash or at the text's end; a "?" or "#" with no slash
  // before it stays in them and fails is_port.
  host_port = host_port.substr(0, host_port.find('/'));
  for (std::string_view host : {std::string_view("localhost:"), std::string_view("127.0.0.1:")}) {
    if (host_port.substr(0, host.size()) == host) return is_port(host_port.substr(host.size()));
  }
  return false;
}

}  // namespace

Status open_in_browser(UrlOpener& urls, const std::string& url) {
  if (auto opened = urls.open_url(url); !opened) {
    return error_with(kCannotOpen, opened.error().message);
  }
  return ok_status();
}

Status open_project_url(UrlOpener& urls, std::string_view url) {
  if (!is_local_preview_url(url)) return CommandError{std::string(kLocalOnly)};
  return open_in_browser(urls, std::string(url));
}
