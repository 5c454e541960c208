/*
 * Tests FirebaseAnalyticsSender, which turns app actions into Firebase events and user properties
 * and keeps a per-day count of watched wallpapers in user defaults. The placement test feeds index
 * and click pairs and checks the resulting names in order, including names that come out empty and
 * are dropped. The product table checks the name and parameters of each helper on a fresh
 * Analytics state. The day tests move the virtual clock across days and check the stored day
 * number, date and per-date dictionary, and the date helpers are checked across locales and time
 * zones. SetUp pins the default zone to GMT so day keys do not depend on the host; TearDown
 * restores zone, locale and defaults.
 */
#include "catalogue/FirebaseAnalyticsSender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "platform/firebase/Analytics.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using foundation::Value;
using tesvane::FirebaseAnalyticsSender;

class FirebaseAnalyticsSenderTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    firebase::Analytics::resetForTesting();
    FirebaseAnalyticsSender::resetForTesting();
    foundation::TimeZone::setDefault(foundation::TimeZone::gmt());
  }
  void TearDown() override {
    foundation::TimeZone::setDefault(std::nullopt);
    foundation::Locale::setCurrent(std::nullopt);
    foundation::UserDefaults::resetForTesting();
    VirtualClockTest::TearDown();
  }
  static std::vector<std::string> eventNames() {
    std::vector<std::string> names;
    for (const auto& e : firebase::Analytics::sentEvents()) names.push_back(e.get("name").string());
    return names;
  }
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
  testing_support::TempHome home_;
};

TEST_F(FirebaseAnalyticsSenderTest, PlacementEventsAndTheLastPlacementIndex) {
  struct Call {
    std::int32_t index;
    bool click;
  };
  // A click before any placement reports the launch value, 0.
  const Call calls[] = {{6, true},  {3, false}, {6, true},   {1, false}, {7, true}, {6, false},
                        {9, false}, {6, true},  {-1, false}, {0, false}, {4, true}, {2, false}};
  // Index 6 has no name of its own: it repeats the last index given by the other calls, starting
  // at 0, so the first call yields click_open_app_ad (0) and the third yields
  // click_category_change_ad (3 from the call before). Index 7 sets the name behind the next 6,
  // while 9 sets an empty one, so the 6 after it sends just "click_".
  for (const auto& c : calls) FirebaseAnalyticsSender::sendAnalyticsToFirebase(c.index, c.click);
  EXPECT_EQ(eventNames(),
            (std::vector<std::string>{"click_open_app_ad", "category_change_ad", "click_category_change_ad",
                                      "save_wallpaper_ad", "click_secret_wallpaper_ad_on_screen",
                                      "secret_wallpaper_ad_on_screen",
                                      // index 9 and the -1 that follows have the empty name: the client drops
                                      // the unnamed events; "click_" alone is a valid name
                                      "click_", "open_app_ad", "click_secret_wallpaper_ad", "native_ad"}));
  // The events with the empty name, for 9 and for -1, are the two dropped, so 12 calls give 10
  // names.
  EXPECT_EQ(firebase::Analytics::droppedEventCount(), 2);
}

TEST_F(FirebaseAnalyticsSenderTest, ProductEvents) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* name;
    Value::Dictionary parameters;
  };
  // Integer codes map to strings per helper: sessionStart 0, 1 and 2 give push, deeplink and app,
  // and any other code an empty source; ads_reward_failed 0 and 1 give no_internet and
  // request_failed; onboarding_geo_permission sends 1 as "2" and 2 as "1"; the notification helper
  // maps 2 to "1" and other codes to an empty result. cache_cleaned reuses the memory_changed name
  // under a cache_size key, item_favorite sends its count as a string, and onboarding_completed's
  // flag does not appear.
  const Case cases[] = {
      {"push launch",
       [] { FirebaseAnalyticsSender::sessionStart(0); },
       "session_start",
       {{"source", "push"}}},
      {"deep link",
       [] { FirebaseAnalyticsSender::sessionStart(1); },
       "session_start",
       {{"source", "deeplink"}}},
      {"app launch", [] { FirebaseAnalyticsSender::sessionStart(2); }, "session_start", {{"source", "app"}}},
      {"unknown source", [] { FirebaseAnalyticsSender::sessionStart(3); }, "session_start", {{"source", ""}}},
      {"iCloud on",
       [] { FirebaseAnalyticsSender::icloud_changed(true); },
       "icloud_changed",
       {{"status", "enabled"}}},
      {"iCloud off",
       [] { FirebaseAnalyticsSender::icloud_changed(false); },
       "icloud_changed",
       {{"status", "disabled"}}},
      {"cache size",
       [] { FirebaseAnalyticsSender::memory_changed("500_mb"); },
       "memory_changed",
       {{"value", "500_mb"}}},
      {"cache cleaned shares the name",
       [] { FirebaseAnalyticsSender::cache_cleaned("12_mb"); },
       "memory_changed",
       {{"cache_size", "12_mb"}}},
      {"app store", [] { FirebaseAnalyticsSender::info_appstore(); }, "info_appstore", {}},
      {"favourite",
       [] { FirebaseAnalyticsSender::item_favorite(true, "catA catB", 3, "w1"); },
       "item_favorite",
       {{"objectId", "w1"}, {"category", "catA catB"}, {"favorites_count", "3"}}},
      {"reward offline",
       [] { FirebaseAnalyticsSender::ads_reward_failed(0); },
       "ads_reward_failed",
       {{"reason", "no_internet"}}},
      {"reward failed",
       [] { FirebaseAnalyticsSender::ads_reward_failed(1); },
       "ads_reward_failed",
       {{"reason", "request_failed"}}},
      {"reward other",
       [] { FirebaseAnalyticsSender::ads_reward_failed(-4); },
       "ads_reward_failed",
       {{"reason", ""}}},
      {"geo declined",
       [] { FirebaseAnalyticsSender::onboarding_geo_permission(0); },
       "onboarding_geo_permission",
       {{"result", "0"}}},
      {"geo refused",
       [] { FirebaseAnalyticsSender::onboarding_geo_permission(1); },
       "onboarding_geo_permission",
       {{"result", "2"}}},
      {"geo granted",
       [] { FirebaseAnalyticsSender::onboarding_geo_permission(2); },
       "onboarding_geo_permission",
       {{"result", "1"}}},
      {"push granted",
       [] { FirebaseAnalyticsSender::onboarding_notification_permission(2); },
       "onboarding_notification_permission",
       {{"result", "1"}}},
      {"push other",
       [] { FirebaseAnalyticsSender::onboarding_notification_permission(5); },
       "onboarding_notification_permission",
       {{"result", ""}}},
      {"onboarding",
       [] { FirebaseAnalyticsSender::onboarding_completed(2, true); },
       "onboarding_completed",
       {{"skip", "2"}}},
      {"ad request", [] { FirebaseAnalyticsSender::ad_request(); }, "ad_request", {}},
      {"ad response",
       [] { FirebaseAnalyticsSender::ad_response("success"); },
       "ad_response",
       {{"response", "success"}}},
      {"promo shown", [] { FirebaseAnalyticsSender::promo_wallpaper_show(); }, "promo_wallpaper_show", {}},
      {"promo click", [] { FirebaseAnalyticsSender::promo_wallpaper_click(); }, "promo_wallpaper_click", {}},
      {"blur", [] { FirebaseAnalyticsSender::blur_mode_enable(); }, "blur_mode_enable", {}},
      {"blur save",
       [] { FirebaseAnalyticsSender::blur_wallpaper_download(); },
       "blur_wallpaper_download",
       {}},
      {"custom",
       [] {
         // sendCustomEvent passes the name and parameters through as given.
         FirebaseAnalyticsSender::sendCustomEvent("x_y", {{"n", 1}});
       },
       "x_y",
       {{"n", 1}}},
  };
  // Analytics is reset per case, so each call must produce exactly one event, checked by name and
  // by its whole parameter dictionary.
  for (const auto& c : cases) {
    firebase::Analytics::resetForTesting();
    c.call();
    auto events = firebase::Analytics::sentEvents();
    ASSERT_EQ(events.size(), 1u) << c.what;
    EXPECT_EQ(events[0].get("name"), Value(c.name)) << c.what;
    EXPECT_EQ(events[0].get("parameters"), Value(c.parameters)) << c.what;
  }
}

TEST_F(FirebaseAnalyticsSenderTest, UserProperty) {
  // The value comes first and the property name second.
  FirebaseAnalyticsSender::sendUserProperty("granted", "push_permission");
  auto lines = firebase::Analytics::sentLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].get("name"), Value("push_permission"));
  EXPECT_EQ(lines[0].get("value"), Value("granted"));
}

TEST_F(FirebaseAnalyticsSenderTest, WatchedWallpapersPerDay) {
  // First launch: pages seen before the first report are not counted; the report sets day 1.
  FirebaseAnalyticsSender::incrementWatchedWallpapersCount();
  // The increment before the first report finds no day started and is not kept; the report starts
  // day 1 on the clock's current date without sending an event.
  FirebaseAnalyticsSender::sendWatchedWallpapersFromLastDay();
  // The stored values are read only after runUntilIdle, so the checks hold whether the sender
  // writes at once or from queued work.
  runUntilIdle();
  EXPECT_EQ(defaults().integerForKey("kLastDayNumber"), 1);
  EXPECT_EQ(defaults().stringForKey("kLastDayDate"), "2026-01-15");
  EXPECT_FALSE(
      defaults().dictionaryForKey("kLastDayDictionary").value_or(Value::Dictionary{}).count("2026-01-15"));

  // Twelve increments on the started day give a count of 12 under the current date's key.
  for (int i = 0; i < 12; ++i) FirebaseAnalyticsSender::incrementWatchedWallpapersCount();
  runUntilIdle();
  EXPECT_EQ(defaults().dictionaryForKey("kLastDayDictionary")->at("2026-01-15"), Value(12));

  // A second launch on the same date sends nothing and the count goes on.
  FirebaseAnalyticsSender::sendWatchedWallpapersFromLastDay();
  // A report on the same date sends nothing and keeps the count, so one more increment makes 13.
  FirebaseAnalyticsSender::incrementWatchedWallpapersCount();
  runUntilIdle();
  EXPECT_TRUE(firebase::Analytics::sentEvents().empty());
  EXPECT_EQ(defaults().dictionaryForKey("kLastDayDictionary")->at("2026-01-15"), Value(13));

  // The next day's launch reports day 1.
  runFor(24 * 3600);
  // The report sends the 13 under day_number_1, raises the number to 2, stores the new date and
  // empties the dictionary.
  FirebaseAnalyticsSender::sendWatchedWallpapersFromLastDay();
  runUntilIdle();
  auto events = firebase::Analytics::sentEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].get("name"), Value("watched_wallpapers_per_day"));
  EXPECT_EQ(events[0].get("parameters"), Value(Value::Dictionary{{"day_number_1", 13}}));
  EXPECT_EQ(defaults().integerForKey("kLastDayNumber"), 2);
  EXPECT_EQ(defaults().stringForKey("kLastDayDate"), "2026-01-16");
  EXPECT_TRUE(defaults().dictionaryForKey("kLastDayDictionary")->empty());
}

TEST_F(FirebaseAnalyticsSenderTest, StaleDatesAreAllReportedUnderOneOrdinal) {
  defaults().setInteger(4, "kLastDayNumber");
  defaults().setString("2026-01-14", "kLastDayDate");
  defaults().setObject(Value::Dictionary{{"2026-01-13", 2}, {"2026-01-14", 5}}, "kLastDayDictionary");
  // Both stored dates are sent as separate events keyed with the stored ordinal 4; the ordinal
  // then rises once, to 5, not once per date.
  FirebaseAnalyticsSender::sendWatchedWallpapersFromLastDay();
  runUntilIdle();
  auto events = firebase::Analytics::sentEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].get("parameters"), Value(Value::Dictionary{{"day_number_4", 2}}));
  EXPECT_EQ(events[1].get("parameters"), Value(Value::Dictionary{{"day_number_4", 5}}));
  EXPECT_EQ(defaults().integerForKey("kLastDayNumber"), 5);
}

TEST_F(FirebaseAnalyticsSenderTest, StoredCountersAtTheEndsOfTheRangeStayInside) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();
  defaults().setInteger(kTop, "kLastDayNumber");
  defaults().setString("2026-01-14", "kLastDayDate");
  // With the number at the int64 maximum, the report on a new date leaves it at the maximum
  // instead of wrapping.
  FirebaseAnalyticsSender::sendWatchedWallpapersFromLastDay();
  runUntilIdle();
  EXPECT_EQ(defaults().integerForKey("kLastDayNumber"), kTop);

  defaults().setInteger(kBottom, "kLastDayNumber");
  defaults().setObject(Value::Dictionary{{"2026-01-13", 2}, {"2026-01-15", kTop}}, "kLastDayDictionary");
  // The count already at the maximum stays there after the increment.
  FirebaseAnalyticsSender::incrementWatchedWallpapersCount();
  FirebaseAnalyticsSender::sendWatchedWallpapersFromLastDay();
  runUntilIdle();
  EXPECT_EQ(defaults().dictionaryForKey("kLastDayDictionary")->at("2026-01-15"), Value(kTop));
  auto events = firebase::Analytics::sentEvents();
  ASSERT_EQ(events.size(), 1u);
  // Only the stale entry is sent, keyed with the minimum ordinal written out in full; the current
  // date's entry is not reported.
  EXPECT_EQ(events[0].get("parameters"),
            Value(Value::Dictionary{{"day_number_" + std::to_string(kBottom), 2}}));
}

TEST_F(FirebaseAnalyticsSenderTest, DayKeysIgnoreTheDeviceLocaleButFollowItsTimeZone) {
  const foundation::Date noon(1768478400.0);  // 2026-01-15 12:00 GMT
  struct Case {
    const char* locale;
    const char* zone;
    const char* day;
    const char* full;
  };
  // The day key keeps Gregorian years and ASCII digits whatever the locale, including the Thai
  // Buddhist, Arabic-digit and Japanese-era calendars, while the time zone does move it:
  // Kiritimati is fourteen hours ahead of GMT, so noon becomes 02:00 on the next day.
  const Case cases[] = {
      {"en_US", "GMT", "2026-01-15", "2026-01-15 12:00:00"},
      {"th_TH", "GMT", "2026-01-15", "2026-01-15 12:00:00"},
      {"ar_EG", "GMT", "2026-01-15", "2026-01-15 12:00:00"},
      {"ja_JP@calendar=japanese", "GMT", "2026-01-15", "2026-01-15 12:00:00"},
      {"en_US", "Pacific/Kiritimati", "2026-01-16", "2026-01-16 02:00:00"},
  };
  for (const auto& c : cases) {
    foundation::Locale::setCurrent(foundation::Locale(c.locale));
    foundation::TimeZone::setDefault(foundation::TimeZone::withIdentifier(c.zone));
    // With true only the day is formatted; with false the time follows in 24-hour form.
    EXPECT_EQ(FirebaseAnalyticsSender::date2str(noon, true), c.day) << c.locale << " " << c.zone;
    EXPECT_EQ(FirebaseAnalyticsSender::date2str(noon, false), c.full) << c.locale << " " << c.zone;
  }
}

TEST_F(FirebaseAnalyticsSenderTest, ReadingDates) {
  const foundation::Date d(1768478400.5);
  // A stored date value comes back unchanged, fraction of a second included.
  EXPECT_EQ(FirebaseAnalyticsSender::str2date(Value(d)), d);
  // A bare day string parses to the start of that day in the GMT default zone, twelve hours before
  // the noon used above.
  EXPECT_EQ(FirebaseAnalyticsSender::str2date(Value("2026-01-15")), foundation::Date(1768435200.0));
  // Other day formats, bare integers and null values yield no date.
  EXPECT_FALSE(FirebaseAnalyticsSender::str2date(Value("15.01.2026")));
  EXPECT_FALSE(FirebaseAnalyticsSender::str2date(Value(20260115)));
  EXPECT_FALSE(FirebaseAnalyticsSender::str2date(Value()));
}

}  // namespace
