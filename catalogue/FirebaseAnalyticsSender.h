#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "catalogue/AdPlacementEvent.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace tesvane {

// Sends the product's events and user properties to Firebase analytics, and keeps the daily
// watched-wallpapers counter. Class operations only.
class FirebaseAnalyticsSender {
 public:
  using Parameters = std::map<std::string, foundation::Value>;

  FirebaseAnalyticsSender() = delete;

  // Ad placements: `index` is an AdPlacementEvent; 6 repeats the last placement index used.
  static void sendAnalyticsToFirebase(std::int32_t index, bool isClick);
  static void sendAnalyticsToFirebase(AdPlacementEvent event, bool isClick) {
    sendAnalyticsToFirebase(static_cast<std::int32_t>(event), isClick);
  }
  static void sendCustomEvent(const std::string& name);
  static void sendCustomEvent(const std::string& name, const Parameters& parameters);
  static void sendUserProperty(const std::string& value, const std::string& key);

  // Daily watched-wallpapers counter; both run asynchronously, one after the other.
  static void incrementWatchedWallpapersCount();
  static void sendWatchedWallpapersFromLastDay();

  // Internal date keys: fixed POSIX locale, Gregorian calendar, the device's time zone.
  static std::string date2str(foundation::Date date, bool onlyDate);
  static std::optional<foundation::Date> str2date(const foundation::Value& object);

  // Product events.
  static void sessionStart(std::int32_t source);  // 0 push, 1 deeplink, 2 app
  static void icloud_changed(bool enabled);
  static void memory_changed(const foundation::Value& value);
  static void cache_cleaned(const foundation::Value& cacheSize);
  static void info_appstore();
  static void item_favorite(bool flag, const std::string& category, std::int64_t count,
                            const std::string& objectId);
  static void ads_reward_failed(std::int32_t reason);  // 0 no_internet, 1 request_failed
  static void onboarding_geo_permission(std::int32_t result);
  static void onboarding_notification_permission(std::int32_t result);
  static void onboarding_completed(std::int64_t skip, bool flag);
  static void ad_request();
  static void ad_response(const std::string& response);
  static void promo_wallpaper_show();
  static void promo_wallpaper_click();
  static void blur_mode_enable();
  static void blur_wallpaper_download();

  // Test hook: the last placement index back to its launch value.
  static void resetForTesting();
};

}  // namespace tesvane
