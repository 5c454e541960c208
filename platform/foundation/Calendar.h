#pragma once
#include <cstdint>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/TimeZone.h"

namespace foundation {

// The Gregorian calendar (ICU). Week rules default to first weekday 1 (Sunday) and one minimum day in the
// first week, the same everywhere, so period keys written and read by different code agree.
// A value type; safe to use from any thread.
class Calendar {
 public:
  static Calendar gregorian(TimeZone timeZone);
  // Gregorian in the device's current time zone.
  static Calendar current();

  const TimeZone& timeZone() const { return timeZone_; }
  void setTimeZone(TimeZone zone) { timeZone_ = std::move(zone); }
  // 1 = Sunday ... 7 = Saturday.
  int firstWeekday() const { return firstWeekday_; }
  void setFirstWeekday(int weekday);
  int minimumDaysInFirstWeek() const { return minimumDaysInFirstWeek_; }
  void setMinimumDaysInFirstWeek(int days);

  // One field of the date in this calendar's zone (weekday: 1 = Sunday).
  std::int64_t component(CalendarUnit unit, Date date) const;
  // The asked fields of the date (`units` is an OR of CalendarUnit).
  DateComponents components(unsigned units, Date date) const;
  // Signed differences from `from` to `to` in the asked units, largest unit first (like Foundation).
  DateComponents components(unsigned units, Date from, Date to) const;
  // Calendar arithmetic: {month: -1} on 31 March gives the last day of February. None when ICU refuses.
  std::optional<Date> dateByAddingComponents(const DateComponents& delta, Date date) const;
  // The date of the given fields (missing ones take their smallest value); none when invalid.
  std::optional<Date> dateFromComponents(const DateComponents& fields) const;
  // Midnight of the date's day in this calendar's zone.
  Date startOfDayForDate(Date date) const;

 private:
  explicit Calendar(TimeZone zone) : timeZone_(std::move(zone)) {}
  TimeZone timeZone_;
  int firstWeekday_ = 1;
  int minimumDaysInFirstWeek_ = 1;
};

}  // namespace foundation
