// Outcome of a system service: success, or a clear text saying what failed.
//
// Services return an Outcome when there is nothing else to hand back and a
// Result<T> when a value comes with success. The text names the object
// (file, port, address) and the reason, in words fit to show a user.
#pragma once

#include <string>
#include <utility>

namespace plat {

class Outcome {
 public:
  Outcome() = default;  // success
  static Outcome Fail(std::string why) { return Outcome(std::move(why)); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  explicit Outcome(std::string why) : ok_(false), error_(std::move(why)) {}
  bool ok_ = true;
  std::string error_;
};

template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: success converts implicitly
  // From a failed Outcome, to pass an error up unchanged.
  Result(Outcome failure) : ok_(false), error_(failure.error()) {}  // NOLINT
  static Result Fail(std::string why) { return Result(Outcome::Fail(std::move(why))); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }
  // The value on success; a value-initialised T after a failure.
  T& value() { return value_; }
  const T& value() const { return value_; }
  T* operator->() { return &value_; }
  T& operator*() { return value_; }

 private:
  T value_{};
  bool ok_ = true;
  std::string error_;
};

}  // namespace plat
