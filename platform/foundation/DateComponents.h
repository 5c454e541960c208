/*
 * Declares calendar units as single-bit flags that can be ORed into a mask, and a record of one
 * optional number per unit that can be read and written by unit.
 */
#pragma once
#include <cstdint>
#include <optional>

namespace foundation {

// Calendar fields, each present only when asked for or set.
enum class CalendarUnit : unsigned {
  Year = 1u << 0,
  Month = 1u << 1,
  Day = 1u << 2,
  Hour = 1u << 3,
  Minute = 1u << 4,
  Second = 1u << 5,
  Weekday = 1u << 6,
  WeekOfYear = 1u << 7,
  YearForWeekOfYear = 1u << 8,
};

// The result is a plain unsigned, so a longer chain uses the second overload: Year | Month gives
// 3, then | Day gives 7.
constexpr unsigned operator|(CalendarUnit a, CalendarUnit b) {
  return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr unsigned operator|(unsigned a, CalendarUnit b) { return a | static_cast<unsigned>(b); }

struct DateComponents {
  std::optional<std::int64_t> year{}, month{}, day{}, hour{}, minute{}, second{}, weekday{}, weekOfYear{},
      yearForWeekOfYear{};

  std::optional<std::int64_t> value(CalendarUnit unit) const;
  void setValue(CalendarUnit unit, std::optional<std::int64_t> v);
  bool operator==(const DateComponents&) const = default;
};

}  // namespace foundation
