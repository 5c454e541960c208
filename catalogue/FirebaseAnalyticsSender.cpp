/*
 * Turns the product's events into Firebase analytics calls and keeps a per-day counter of watched
 * wallpapers in the standard defaults. For ad placements, an atomic remembers the last index sent
 * so that a later call can repeat it. Both counter operations run on one serial queue, reading and
 * rewriting the same three keys. The report sends every completed day, deletes it and moves the
 * counting day to today.
 */
#include "catalogue/FirebaseAnalyticsSender.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "catalogue/AdPlacementEvent.h"
#include "catalogue/CountStep.h"
#include "platform/firebase/Analytics.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"

namespace tesvane {

namespace {

// These keys hold the counting day's ordinal, the counting day as "yyyy-MM-dd" text, and a
// dictionary from day text to watched count.
constexpr const char* kLastDayNumber = "kLastDayNumber";
constexpr const char* kLastDayDate = "kLastDayDate";
constexpr const char* kLastDayDictionary = "kLastDayDictionary";

// Shared by the main thread and the pager's background step.
std::atomic<std::int32_t> gLastPlacementIndex{0};

// The daily counter's two operations read and rewrite the same keys: one queue keeps them in order.
foundation::DispatchQueue& counterQueue() {
  // A function-local static is initialised once even with concurrent first callers, and the queue
  // is then kept for the rest of the process.
  static std::shared_ptr<foundation::DispatchQueue> queue =
      foundation::DispatchQueue::serial("analytics.watched");
  return *queue;
}

// Internal day keys are never shown: a fixed locale keeps them Gregorian and in Western digits whatever the
// device's region settings.
foundation::DateFormatter keyFormatter(const char* pattern) {
  return foundation::DateFormatter(pattern, foundation::Locale("en_US_POSIX"), foundation::TimeZone::local());
}

std::string indexed(std::int32_t index, std::initializer_list<const char*> names) {
  // The cast to unsigned makes a negative index wrap to a huge value that falls past the list: -1
  // gives "", while 1 in {"push", "deeplink", "app"} gives "deeplink".
  auto slot = static_cast<std::uint32_t>(index);
  return slot < names.size() ? names.begin()[slot] : "";
}

// The permission-result vocabulary of the onboarding events: refused is "2", granted is "1".
std::string permissionResult(std::int32_t index) { return indexed(index, {"0", "2", "1"}); }

void send(const std::string& name, FirebaseAnalyticsSender::Parameters parameters) {
  firebase::Analytics::logEventWithName(name, parameters);
}

}  // namespace

void FirebaseAnalyticsSender::sendAnalyticsToFirebase(std::int32_t index, bool isClick) {
  // The repeat value reads the stored index and leaves it unchanged. Any other index is stored
  // first, so index 2 followed by the repeat value reports placement 2 twice.
  if (index == static_cast<std::int32_t>(AdPlacementEvent::last_used)) {
    index = gLastPlacementIndex.load();
  } else {
    gLastPlacementIndex.store(index);
  }
  std::string name = adPlacementEventName(index);
  if (isClick) name = "click_" + name;
  firebase::Analytics::logEventWithName(name);
}

void FirebaseAnalyticsSender::sendCustomEvent(const std::string& name) {
  firebase::Analytics::logEventWithName(name);
}

void FirebaseAnalyticsSender::sendCustomEvent(const std::string& name, const Parameters& parameters) {
  firebase::Analytics::logEventWithName(name, parameters);
}

void FirebaseAnalyticsSender::sendUserProperty(const std::string& value, const std::string& key) {
  firebase::Analytics::setUserPropertyString(value, key);
}

void FirebaseAnalyticsSender::incrementWatchedWallpapersCount() {
  counterQueue().async([] {
    auto& defaults = foundation::UserDefaults::standard();
    // Nothing is counted until the first report has set a counting day.
    auto day = defaults.stringForKey(kLastDayDate);
    if (!day) return;
    foundation::Value::Dictionary counts =
        defaults.dictionaryForKey(kLastDayDictionary).value_or(foundation::Value::Dictionary{});
    // A day missing from the dictionary is created by the subscript before its count is read.
    counts[*day] = countStep(counts[*day].integerValue(), 1);
    defaults.setObject(counts, kLastDayDictionary);
    // The day is written back unchanged; only the report moves it on.
    defaults.setString(*day, kLastDayDate);
    defaults.synchronize();
  });
}

void FirebaseAnalyticsSender::sendWatchedWallpapersFromLastDay() {
  counterQueue().async([] {
    auto& defaults = foundation::UserDefaults::standard();
    std::int64_t dayNumber = defaults.integerForKey(kLastDayNumber);
    std::optional<std::string> last = defaults.stringForKey(kLastDayDate);
    foundation::Value::Dictionary counts =
        defaults.dictionaryForKey(kLastDayDictionary).value_or(foundation::Value::Dictionary{});

    const std::string today = date2str(foundation::Date::now(), true);
    // On a new day, or before any day was set, the counting day becomes today and its ordinal
    // advances; otherwise both stay as they are.
    if (!last || *last != today) {
      last = today;
      dayNumber = countStep(dayNumber, 1);
    }
    std::vector<std::string> reported;
    for (const auto& [day, count] : counts) {
      // Today's count is kept while it is still growing; every older day is reported once and then
      // removed.
      if (day == *last) continue;
      char parameter[48];
      // Every day reported in one pass carries the same parameter name, built from the ordinal one
      // step back. The 48-byte buffer fits the prefix and any 64-bit number.
      std::snprintf(parameter, sizeof parameter, "day_number_%lld",
                    static_cast<long long>(countStep(dayNumber, -1)));
      send("watched_wallpapers_per_day", {{parameter, count}});
      reported.push_back(day);
    }
    // Days are removed after the loop, because erasing inside the range loop would invalidate its
    // iterator.
    for (const auto& day : reported) counts.erase(day);

    defaults.setInteger(dayNumber, kLastDayNumber);
    defaults.setObject(counts, kLastDayDictionary);
    defaults.setString(*last, kLastDayDate);
    defaults.synchronize();
  });
}

std::string FirebaseAnalyticsSender::date2str(foundation::Date date, bool onlyDate) {
  return keyFormatter(onlyDate ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss").stringFromDate(date);
}

std::optional<foundation::Date> FirebaseAnalyticsSender::str2date(const foundation::Value& object) {
  if (const auto* date = object.ifDate()) return *date;
  // Text is parsed only with the date-only pattern; any other kind of value gives nothing.
  if (const auto* text = object.ifString()) return keyFormatter("yyyy-MM-dd").dateFromString(*text);
  return std::nullopt;
}

void FirebaseAnalyticsSender::sessionStart(std::int32_t source) {
  // A source outside 0–2 sends an empty "source" text.
  send("session_start", {{"source", indexed(source, {"push", "deeplink", "app"})}});
}

void FirebaseAnalyticsSender::icloud_changed(bool enabled) {
  send("icloud_changed", {{"status", enabled ? "enabled" : "disabled"}});
}

void FirebaseAnalyticsSender::memory_changed(const foundation::Value& value) {
  send("memory_changed", {{"value", value}});
}

// The clear-cache report shares the cache-size event's name; only its parameter tells them apart.
void FirebaseAnalyticsSender::cache_cleaned(const foundation::Value& cacheSize) {
  send("memory_changed", {{"cache_size", cacheSize}});
}

void FirebaseAnalyticsSender::info_appstore() { sendCustomEvent("info_appstore"); }

// The flag is ignored, and the count is sent as text.
void FirebaseAnalyticsSender::item_favorite(bool /*flag*/, const std::string& category, std::int64_t count,
                                            const std::string& objectId) {
  send("item_favorite",
       {{"objectId", objectId}, {"category", category}, {"favorites_count", std::to_string(count)}});
}

void FirebaseAnalyticsSender::ads_reward_failed(std::int32_t reason) {
  send("ads_reward_failed", {{"reason", indexed(reason, {"no_internet", "request_failed"})}});
}

void FirebaseAnalyticsSender::onboarding_geo_permission(std::int32_t result) {
  // Mapped through permissionResult: 0 gives "0", 1 gives "2", 2 gives "1", and anything else
  // gives empty text.
  send("onboarding_geo_permission", {{"result", permissionResult(result)}});
}

void FirebaseAnalyticsSender::onboarding_notification_permission(std::int32_t result) {
  send("onboarding_notification_permission", {{"result", permissionResult(result)}});
}

void FirebaseAnalyticsSender::onboarding_completed(std::int64_t skip, bool /*flag*/) {
  // The flag is ignored, and skip is sent as decimal text.
  send("onboarding_completed", {{"skip", std::to_string(skip)}});
}

void FirebaseAnalyticsSender::ad_request() { sendCustomEvent("ad_request"); }

void FirebaseAnalyticsSender::ad_response(const std::string& response) {
  send("ad_response", {{"response", response}});
}

void FirebaseAnalyticsSender::promo_wallpaper_show() { sendCustomEvent("promo_wallpaper_show"); }
void FirebaseAnalyticsSender::promo_wallpaper_click() { sendCustomEvent("promo_wallpaper_click"); }
void FirebaseAnalyticsSender::blur_mode_enable() { sendCustomEvent("blur_mode_enable"); }
void FirebaseAnalyticsSender::blur_wallpaper_download() { sendCustomEvent("blur_wallpaper_download"); }

// Only the placement index is reset; the daily counter keys in the defaults are left as they are.
void FirebaseAnalyticsSender::resetForTesting() { gLastPlacementIndex = 0; }

}  // namespace tesvane
