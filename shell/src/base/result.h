/*
 * Result holds a T or a Failure in one variant. ok() tells which, and value(), error() and
 * failure() read one side, so reading the wrong side throws std::bad_variant_access.
 */
#pragma once
// Outcomes as values: a body returns its value or a message string, never throws.
#include <string>
#include <utility>
#include <variant>

namespace quillory {

struct Failure {
  std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  // Both constructors are implicit, so a function returning Result can return a value or fail(...)
  // directly.
  Result(T value) : outcome_(std::move(value)) {}
  Result(Failure failure) : outcome_(std::move(failure)) {}

  bool ok() const { return std::holds_alternative<T>(outcome_); }
  const T& value() const& { return std::get<T>(outcome_); }
  T&& value() && { return std::get<T>(std::move(outcome_)); }
  const std::string& error() const { return std::get<Failure>(outcome_).message; }
  Failure failure() const { return std::get<Failure>(outcome_); }

 private:
  std::variant<T, Failure> outcome_;
};

using Status = Result<std::monostate>;

// Status carries no value; success() is its ok state.
inline Status success() { return std::monostate{}; }

}  // namespace quillory
