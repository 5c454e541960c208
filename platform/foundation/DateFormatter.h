#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace foundation {

// ICU date patterns ("yyyy-MM-dd", "EEEE, d MMMM", "yyyy'-'MM'-'dd'T'HH':'mm':'ss.SSS'Z'").
// Parsing is strict about the whole text: trailing characters or an impossible date give none.
// One formatter may be used from one thread at a time (like NSDateFormatter); copies are independent.
class DateFormatter {
 public:
  // Device locale and time zone at construction.
  explicit DateFormatter(std::string pattern);
  DateFormatter(std::string pattern, Locale locale, TimeZone timeZone);
  DateFormatter(const DateFormatter& other);
  DateFormatter& operator=(const DateFormatter& other);
  ~DateFormatter();

  const std::string& dateFormat() const { return pattern_; }
  void setDateFormat(std::string pattern);
  const Locale& locale() const { return locale_; }
  void setLocale(Locale locale);
  const TimeZone& timeZone() const { return timeZone_; }
  void setTimeZone(TimeZone zone);

  std::string stringFromDate(Date date) const;
  std::optional<Date> dateFromString(const std::string& text) const;

 private:
  struct Impl;
  void rebuild();
  std::string pattern_;
  Locale locale_;
  TimeZone timeZone_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace foundation
