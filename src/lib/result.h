// The failure value of every command and the result type the commands return.
// No exception crosses the command boundary: a command gives its value or one message.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

// One UTF-8 message, the whole text the pupil reads. It has no code and no other field.
// Where the page must answer one failure differently, it knows it by this text: those
// texts are kept in failure_texts.h, whose copies on the page a test holds equal.
struct CommandError {
  std::string message;
};

// Taking the value of a failed result is a fault of the caller, not an outcome to
// handle: it ends the program at once, with the message, in every build.
[[noreturn]] inline void value_of_failed_result(const std::string& message) {
  std::fprintf(stderr, "value() of a failed result: %s\n", message.c_str());
  std::abort();
}

// A result that is dropped unchecked does not compile quietly: cast it to void where a
// failure is ignored on purpose, and say why.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(CommandError error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return *checked(); }
  const T& value() const& { return *checked(); }
  T&& value() && { return std::move(*checked()); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const CommandError& error() const { return std::get<1>(v_); }

 private:
  T* checked() {
    if (!ok()) value_of_failed_result(error().message);
    return std::get_if<0>(&v_);
  }
  const T* checked() const {
    if (!ok()) value_of_failed_result(error().message);
    return std::get_if<0>(&v_);
  }

  std::variant<T, CommandError> v_;
};

// The unit result of commands that answer with nothing (JSON null).
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

inline CommandError error_with(std::string_view prefix, std::string_view detail) {
  std::string text(prefix);
  text += detail;
  return CommandError{std::move(text)};
}
