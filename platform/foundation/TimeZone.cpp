/*
 * Wraps ICU time zones behind a TimeZone that stores only its identifier. Every offset query
 * resolves that identifier again through a shared, locked cache. local() prefers an injected
 * default over the host zone, which is detected once.
 */
#include "platform/foundation/TimeZone.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/foundation/IcuSupport.h"

namespace foundation {

namespace icu_support {

// The cache also keeps misses as null, so an unknown identifier reaches ICU only once; the shared
// pointer keeps a zone usable after the lock is released.
std::shared_ptr<const icu::TimeZone> zoneFor(const std::string& identifier) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const icu::TimeZone>> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(identifier);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(identifier)));
  // ICU answers an unrecognised identifier with its unknown zone rather than null, so that answer
  // is stored as a miss too.
  if (!zone || *zone == icu::TimeZone::getUnknown()) zone = nullptr;
  cache.emplace(identifier, zone);
  return zone;
}

}  // namespace icu_support

namespace {
std::mutex gDefaultMutex;
std::optional<TimeZone> gDefault;

std::string hostZoneIdentifier() {
  std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
  icu::UnicodeString id;
  if (host) host->getID(id);
  std::string text = icu_support::fromIcu(id);
  if (text.empty() || !icu_support::zoneFor(text)) return "GMT";
  return text;
}
}  // namespace

std::optional<TimeZone> TimeZone::withIdentifier(const std::string& identifier) {
  if (identifier.empty() || !icu_support::zoneFor(identifier)) return std::nullopt;
  return TimeZone(identifier);
}

TimeZone TimeZone::gmt() { return TimeZone("GMT"); }

TimeZone TimeZone::forSecondsFromGMT(int seconds) {
  if (seconds == 0) return gmt();
  int magnitude = seconds < 0 ? -seconds : seconds;
  char buf[32];
  // Seconds below a minute are dropped: -5400 gives magnitude 5400, hours 1, and minutes 90 % 60 =
  // 30, so the result is "GMT-0130".
  std::snprintf(buf, sizeof buf, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                (magnitude / 60) % 60);
  return TimeZone(buf);
}

TimeZone TimeZone::local() {
  {
    std::lock_guard lock(gDefaultMutex);
    if (gDefault) return *gDefault;
  }
  // Read only after the default check, so a zone set by setDefault is what gets returned; the host
  // zone is looked up on first need.
  static const std::string host = hostZoneIdentifier();
  return TimeZone(host);
}

void TimeZone::setDefault(std::optional<TimeZone> zone) {
  std::lock_guard lock(gDefaultMutex);
  gDefault = std::move(zone);
}

namespace {
// Raw and daylight-saving offsets in milliseconds at an instant; none for an unknown zone.
std::optional<std::pair<int32_t, int32_t>> offsetsAt(const std::string& identifier, Date at) {
  auto zone = icu_support::zoneFor(identifier);
  if (!zone) return std::nullopt;
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone->getOffset(icu_support::toUDate(at.timeIntervalSince1970()), false, raw, dst, status);
  if (U_FAILURE(status)) return std::nullopt;
  return std::make_pair(raw, dst);
}
}  // namespace

int TimeZone::secondsFromGMT(Date at) const {
  auto o = offsetsAt(identifier_, at);
  // The milliseconds are summed, then divided: raw 3600000 plus daylight 3600000 gives 7200, and
  // an unknown zone gives 0.
  return o ? (o->first + o->second) / 1000 : 0;
}

bool TimeZone::isDaylightSavingTime(Date at) const {
  auto o = offsetsAt(identifier_, at);
  return o && o->second != 0;
}

}  // namespace foundation
