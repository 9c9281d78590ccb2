// The failure value of every command and the result type the commands return.
// No exception crosses the command boundary: a command gives its value or one message.
#pragma once

#include <string>
#include <utility>
#include <variant>

// One UTF-8 message, the whole text the pupil reads. It has no code and no other field.
struct CommandError {
  std::string message;
};

template <typename T>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(CommandError error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const CommandError& error() const { return std::get<1>(v_); }

 private:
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
