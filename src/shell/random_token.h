// Secrets of this process that only a page we trust may hold: the bridge's call token
// and the tokens of one-time reply addresses. No GTK or WebKit here, so tests need no
// display.
#pragma once

#include <string>
#include <string_view>

// 64 hex digits from the operating system's random source (getrandom). Throws
// std::runtime_error when the source gives nothing, which only a broken system does.
std::string random_token();

// Compares without an early exit, so the time taken says nothing about the secret.
bool same_secret(std::string_view a, std::string_view b);
