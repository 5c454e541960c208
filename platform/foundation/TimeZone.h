#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace foundation {

// A time zone by its IANA identifier ("Europe/Berlin", "GMT"); offsets come from ICU and follow DST.
class TimeZone {
 public:
  // None when ICU does not know the identifier.
  static std::optional<TimeZone> withIdentifier(const std::string& identifier);
  static TimeZone gmt();
  // A fixed offset ("GMT+0100" style identifier).
  static TimeZone forSecondsFromGMT(int seconds);

  // The device's zone: the injected default when one is set, else the host's zone.
  static TimeZone local();
  // Test hook / device profile: replaces the device zone; none restores the host's zone.
  static void setDefault(std::optional<TimeZone> zone);

  const std::string& identifier() const { return identifier_; }
  // Offset from GMT at the given instant, daylight saving included.
  int secondsFromGMT(Date at) const;
  int secondsFromGMT() const { return secondsFromGMT(Date::now()); }
  bool isDaylightSavingTime(Date at) const;

  bool operator==(const TimeZone&) const = default;

 private:
  explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}
  std::string identifier_;
};

}  // namespace foundation
