#pragma once
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A point in time as seconds since 1970 (UTC), like NSDate.
class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(double secondsSince1970) : t_(secondsSince1970) {}

  // The device wall clock: the run-loop clock (virtual in tests) plus the user's clock offset.
  static Date now();
  static Date dateWithTimeIntervalSince1970(double s) { return Date(s); }
  static Date distantPast() { return Date(-62135596800.0); }
  static Date distantFuture() { return Date(64092211200.0); }

  constexpr double timeIntervalSince1970() const { return t_; }
  constexpr double timeIntervalSinceDate(Date other) const { return t_ - other.t_; }
  double timeIntervalSinceNow() const { return t_ - now().t_; }
  constexpr Date dateByAddingTimeInterval(double s) const { return Date(t_ + s); }

  constexpr auto operator<=>(const Date&) const = default;
  constexpr bool operator==(const Date&) const = default;

  // "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'" in GMT, the form Parse uses.
  std::string iso8601() const;
  // Accepts the Parse form, with or without milliseconds; anything else gives none.
  static std::optional<Date> fromIso8601(std::string_view text);

 private:
  double t_ = 0;
};

}  // namespace foundation
