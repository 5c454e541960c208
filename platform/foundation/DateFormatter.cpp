/*
 * Wraps an ICU SimpleDateFormat behind a pattern, locale and time zone. The constructors, copy
 * assignment and each setter store the new setting and then call rebuild, which replaces the whole
 * Impl, so copies never share an ICU object or a mutex. Formatting and parsing lock the Impl's
 * mutex around each call.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>

#include <mutex>

#include "platform/foundation/IcuSupport.h"

namespace foundation {

struct DateFormatter::Impl {
  std::mutex mutex;  // ICU formatters change their calendar while working
  std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(std::string pattern)
    : DateFormatter(std::move(pattern), Locale::current(), TimeZone::local()) {}

DateFormatter::DateFormatter(std::string pattern, Locale locale, TimeZone timeZone)
    : pattern_(std::move(pattern)), locale_(std::move(locale)), timeZone_(std::move(timeZone)) {
  rebuild();
}

DateFormatter::DateFormatter(const DateFormatter& other)
    : pattern_(other.pattern_), locale_(other.locale_), timeZone_(other.timeZone_) {
  rebuild();
}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
  if (this != &other) {
    pattern_ = other.pattern_;
    locale_ = other.locale_;
    timeZone_ = other.timeZone_;
    rebuild();
  }
  return *this;
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string pattern) {
  pattern_ = std::move(pattern);
  rebuild();
}

void DateFormatter::setLocale(Locale locale) {
  locale_ = std::move(locale);
  rebuild();
}

void DateFormatter::setTimeZone(TimeZone zone) {
  timeZone_ = std::move(zone);
  rebuild();
}

// Builds the formatter into a fresh Impl before swapping it in; a failed pattern leaves format
// null, and both readers test for that first.
void DateFormatter::rebuild() {
  auto impl = std::make_unique<Impl>();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale loc = icu::Locale::createCanonical(locale_.localeIdentifier().c_str());
  impl->format = std::make_unique<icu::SimpleDateFormat>(icu_support::toIcu(pattern_), loc, status);
  if (U_FAILURE(status)) {
    // An unusable pattern formats to "" and parses nothing, as Foundation does.
    impl->format.reset();
  } else {
    auto zone = icu_support::zoneFor(timeZone_.identifier());
    // A zone the helper cannot resolve leaves the formatter's zone as it was constructed.
    if (zone) impl->format->setTimeZone(*zone);
    // Non-lenient parsing refuses out-of-range fields, such as a thirteenth month, instead of
    // rolling them over.
    impl->format->setLenient(false);
  }
  impl_ = std::move(impl);
}

std::string DateFormatter::stringFromDate(Date date) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format) return "";
  icu::UnicodeString out;
  impl_->format->format(icu_support::toUDate(date.timeIntervalSince1970()), out);
  return icu_support::fromIcu(out);
}

std::optional<Date> DateFormatter::dateFromString(const std::string& text) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format || text.empty()) return std::nullopt;
  icu::UnicodeString input = icu_support::toIcu(text);
  icu::ParsePosition pos(0);
  UDate parsed = impl_->format->parse(input, pos);
  // Success needs no error index and the whole text consumed: a pattern matching the first ten
  // characters of an eleven-character text stops at index 10 and gives none.
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
  return Date(icu_support::fromUDate(parsed));
}

}  // namespace foundation
