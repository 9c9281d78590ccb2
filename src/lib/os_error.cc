#include "os_error.h"

#include <string.h>

#include "failure_texts.h"

std::string os_error_text(int code) {
  char buf[256];
  // GNU strerror_r may return a static string instead of filling buf.
  const char* text = strerror_r(code, buf, sizeof buf);
  std::string out(text);
  out += kOsErrorCodeBefore;
  out += std::to_string(code);
  out += kOsErrorCodeAfter;
  return out;
}
