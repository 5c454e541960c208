/*
 * Maps each CalendarUnit to its optional field in DateComponents, so value and setValue share one
 * switch; the template gives a const pointer for reads and a mutable one for writes.
 */
#include "platform/foundation/DateComponents.h"

namespace foundation {

namespace {
template <typename Self>
auto* slot(Self& c, CalendarUnit unit) {
  switch (unit) {
    case CalendarUnit::Year:
      return &c.year;
    case CalendarUnit::Month:
      return &c.month;
    case CalendarUnit::Day:
      return &c.day;
    case CalendarUnit::Hour:
      return &c.hour;
    case CalendarUnit::Minute:
      return &c.minute;
    case CalendarUnit::Second:
      return &c.second;
    case CalendarUnit::Weekday:
      return &c.weekday;
    case CalendarUnit::WeekOfYear:
      return &c.weekOfYear;
    case CalendarUnit::YearForWeekOfYear:
      return &c.yearForWeekOfYear;
  }
  // A unit value outside the enumerators, such as two flags ORed together and cast back, lands on
  // year.
  return &c.year;
}
}  // namespace

std::optional<std::int64_t> DateComponents::value(CalendarUnit unit) const { return *slot(*this, unit); }

void DateComponents::setValue(CalendarUnit unit, std::optional<std::int64_t> v) { *slot(*this, unit) = v; }

}  // namespace foundation
