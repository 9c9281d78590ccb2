#include "preview/preview_host.h"

#include <array>
#include <string>

#include "project_rules.h"

namespace {

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool is_own_host(std::string_view request, uint16_t port) {
  std::string_view host;
  int hosts = 0;
  // Header lines follow the request line; each counts only when its line break came
  // within the one read, so that a value cut short is never taken for a whole one.
  size_t at = request.find('\n');
  while (at != std::string_view::npos) {
    const size_t start = at + 1;
    at = request.find('\n', start);
    if (at == std::string_view::npos) break;
    std::string_view line = request.substr(start, at - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;  // the end of the head
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || ascii_lower(line.substr(0, colon)) != "host") continue;
    host = trim_blanks(line.substr(colon + 1));
    ++hosts;
  }
  if (hosts != 1) return false;
  const std::string wanted_port = ":" + std::to_string(port);
  if (host.size() <= wanted_port.size() || !host.ends_with(wanted_port)) return false;
  const std::string name = ascii_lower(host.substr(0, host.size() - wanted_port.size()));
  static constexpr std::array<std::string_view, 3> kOwnNames = {"127.0.0.1", "localhost", "[::1]"};
  for (std::string_view own : kOwnNames) {
    if (name == own) return true;
  }
  return false;
}
