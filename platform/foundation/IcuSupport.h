#pragma once
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace foundation::icu_support {

// UTF-8 <-> ICU strings.
inline icu::UnicodeString toIcu(const std::string& s) { return icu::UnicodeString::fromUTF8(s); }
inline std::string fromIcu(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// A shared, immutable ICU zone for an identifier (cached; const use is thread-safe); null when unknown.
std::shared_ptr<const icu::TimeZone> zoneFor(const std::string& identifier);

inline double toUDate(double secondsSince1970) { return secondsSince1970 * 1000.0; }
inline double fromUDate(double millis) { return millis / 1000.0; }

}  // namespace foundation::icu_support
