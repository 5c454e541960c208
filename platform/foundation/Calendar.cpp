/*
 * Answers every query by building a fresh ICU Gregorian calendar from the stored zone and week
 * rules in makeIcu. Because of that, a Calendar holds only plain values and no ICU object outlives
 * a call. kFields maps each CalendarUnit bit to its ICU field and fixes the largest-first order
 * used when reading, differencing, adding and setting fields. Months convert between 1-based and
 * ICU's 0-based numbering on the way in and out. Dates cross to ICU as milliseconds through
 * icu_support.
 */
#include "platform/foundation/Calendar.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/foundation/Console.h"
#include "platform/foundation/IcuSupport.h"

namespace foundation {

namespace {

// Largest unit first: the order differences and additions are taken in.
constexpr std::array<std::pair<CalendarUnit, UCalendarDateFields>, 9> kFields{{
    {CalendarUnit::Year, UCAL_YEAR},
    {CalendarUnit::YearForWeekOfYear, UCAL_YEAR_WOY},
    {CalendarUnit::Month, UCAL_MONTH},
    {CalendarUnit::WeekOfYear, UCAL_WEEK_OF_YEAR},
    {CalendarUnit::Day, UCAL_DATE},
    {CalendarUnit::Weekday, UCAL_DAY_OF_WEEK},
    {CalendarUnit::Hour, UCAL_HOUR_OF_DAY},
    {CalendarUnit::Minute, UCAL_MINUTE},
    {CalendarUnit::Second, UCAL_SECOND},
}};

// A unit missing from kFields maps to the year field.
UCalendarDateFields fieldOf(CalendarUnit unit) {
  for (auto& [u, f] : kFields)
    if (u == unit) return f;
  return UCAL_YEAR;
}

// CalendarUnit values are bit flags, and `units` may combine several of them.
bool has(unsigned units, CalendarUnit unit) { return (units & static_cast<unsigned>(unit)) != 0; }

}  // namespace

Calendar Calendar::gregorian(TimeZone timeZone) { return Calendar(std::move(timeZone)); }

Calendar Calendar::current() { return Calendar(TimeZone::local()); }

void Calendar::setFirstWeekday(int weekday) {
  // An out-of-range weekday or day count is ignored, and the previous rule stays.
  if (weekday >= 1 && weekday <= 7) firstWeekday_ = weekday;
}

void Calendar::setMinimumDaysInFirstWeek(int days) {
  if (days >= 1 && days <= 7) minimumDaysInFirstWeek_ = days;
}

namespace {

std::unique_ptr<icu::Calendar> makeIcu(const TimeZone& zone, int firstWeekday, int minimumDays) {
  UErrorCode status = U_ZERO_ERROR;
  auto icuZone = icu_support::zoneFor(zone.identifier());
  // A zone ICU does not know is replaced by GMT. The clone is handed to the GregorianCalendar,
  // which owns it from then on.
  icu::TimeZone* owned = icuZone ? icuZone->clone() : icu::TimeZone::getGMT()->clone();
  // The locale only seeds defaults; the week rules are set explicitly next, so results do not
  // depend on the en_US locale.
  auto cal = std::make_unique<icu::GregorianCalendar>(owned, icu::Locale("en_US"), status);
  if (U_FAILURE(status)) {
    print("Calendar: ICU could not create a Gregorian calendar");
    std::abort();
  }
  cal->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday));
  cal->setMinimalDaysInFirstWeek(static_cast<uint8_t>(minimumDays));
  return cal;
}

}  // namespace

namespace {
std::int64_t fieldValue(icu::Calendar& cal, CalendarUnit unit) {
  UErrorCode status = U_ZERO_ERROR;
  std::int64_t v = cal.get(fieldOf(unit), status);
  if (U_FAILURE(status)) return 0;
  // ICU counts months from 0, so a January reading of 0 becomes 1; a failed read gives 0.
  return unit == CalendarUnit::Month ? v + 1 : v;
}
}  // namespace

std::int64_t Calendar::component(CalendarUnit unit, Date date) const {
  // A unit whose field cannot be read comes back as 0.
  return components(static_cast<unsigned>(unit), date).value(unit).value_or(0);
}

DateComponents Calendar::components(unsigned units, Date date) const {
  auto cal = makeIcu(timeZone_, firstWeekday_, minimumDaysInFirstWeek_);
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(icu_support::toUDate(date.timeIntervalSince1970()), status);
  DateComponents out;
  // Only the asked units are set, so absent fields stay empty in the result instead of reading as
  // 0.
  for (auto& entry : kFields) {
    if (has(units, entry.first)) out.setValue(entry.first, fieldValue(*cal, entry.first));
  }
  return out;
}

DateComponents Calendar::components(unsigned units, Date from, Date to) const {
  auto cal = makeIcu(timeZone_, firstWeekday_, minimumDaysInFirstWeek_);
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(icu_support::toUDate(from.timeIntervalSince1970()), status);
  const double target = icu_support::toUDate(to.timeIntervalSince1970());
  DateComponents out;
  for (auto& [unit, field] : kFields) {
    if (!has(units, unit)) continue;
    // fieldDifference moves the calendar by the whole amount, so smaller units get the remainder.
    std::int64_t diff = cal->fieldDifference(target, field, status);
    // One failed field discards every difference already taken.
    if (U_FAILURE(status)) return DateComponents{};
    out.setValue(unit, diff);
  }
  return out;
}

std::optional<Date> Calendar::dateByAddingComponents(const DateComponents& delta, Date date) const {
  auto cal = makeIcu(timeZone_, firstWeekday_, minimumDaysInFirstWeek_);
  UErrorCode status = U_ZERO_ERROR;
  const double start = icu_support::toUDate(date.timeIntervalSince1970());
  cal->setTime(start, status);
  for (auto& [unit, field] : kFields) {
    auto v = delta.value(unit);
    // Missing and zero amounts are skipped, so the calendar is never adjusted for nothing.
    if (!v || *v == 0) continue;
    // ICU adds 32-bit amounts, so a larger amount gives none instead of a truncated addition.
    if (*v > INT32_MAX || *v < INT32_MIN) return std::nullopt;
    // Adding largest first matters. In a non-leap year, {month: 1, day: 1} from 31 January pins to
    // 28 February and then gives 1 March.
    cal->add(field, static_cast<int32_t>(*v), status);
  }
  double result = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  // ICU keeps whole milliseconds; keep the caller's sub-millisecond part.
  double fraction = start - std::floor(start);
  return Date(icu_support::fromUDate(result + fraction));
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& fields) const {
  auto cal = makeIcu(timeZone_, firstWeekday_, minimumDaysInFirstWeek_);
  // Clearing drops the current time, so fields not given take ICU's defaults instead of today's
  // values.
  cal->clear();
  for (auto& [unit, field] : kFields) {
    auto v = fields.value(unit);
    if (!v) continue;
    if (*v > INT32_MAX || *v < INT32_MIN) return std::nullopt;
    // The month goes in minus one for ICU's 0-based count. Errors from the sets surface in the
    // getTime status below.
    cal->set(field, static_cast<int32_t>(unit == CalendarUnit::Month ? *v - 1 : *v));
  }
  UErrorCode status = U_ZERO_ERROR;
  double result = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return Date(icu_support::fromUDate(result));
}

Date Calendar::startOfDayForDate(Date date) const {
  auto cal = makeIcu(timeZone_, firstWeekday_, minimumDaysInFirstWeek_);
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(icu_support::toUDate(date.timeIntervalSince1970()), status);
  cal->set(UCAL_HOUR_OF_DAY, 0);
  cal->set(UCAL_MINUTE, 0);
  cal->set(UCAL_SECOND, 0);
  cal->set(UCAL_MILLISECOND, 0);
  double result = cal->getTime(status);
  // If ICU fails, the input date is returned unchanged rather than none.
  if (U_FAILURE(status)) return date;
  return Date(icu_support::fromUDate(result));
}

}  // namespace foundation
