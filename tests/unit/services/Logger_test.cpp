/*
 * Exercises Logger, which sends analytics events to the amplitude client under a user id held at
 * LoggerOldKey2, and queues events while that id is still unsettled. The fixture feeds the three
 * permission answers through lambdas, pins the time zone to GMT, and inspects what the client
 * sent, either as events or as raw lines. Tests cover the first-launch cohort and session events,
 * and the choice of id among iCloud, the client's own id and a new UUID. They also cover the
 * bounded queue, stored counters, permission-change reports, the tracking prompt through IDFA, and
 * how photo-library statuses map to reported values.
 */
#include "catalogue/Logger.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <thread>

#include "ServicesTest.h"
#include "catalogue/IDFA.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UUID.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Device.h"
#include "support/ScopedDevice.h"

namespace {

using foundation::Value;
using tesvane::Logger;
using tesvane::LoggerEvent;
using PermissionAnswer = tesvane::Logger::PermissionAnswer;

class LoggerTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // GMT is set before each test so date-derived values such as the cohort properties do not
    // depend on the host's zone. TearDown clears the default again.
    foundation::TimeZone::setDefault(foundation::TimeZone::gmt());
    wirePermissions();
  }
  void TearDown() override {
    foundation::TimeZone::setDefault(std::nullopt);
    ServicesTest::TearDown();
  }
  // The permission readers answer what the test says; a new process needs them wired again.
  void wirePermissions() {
    // The lambdas capture this and read the fields on every call, so a test changes an answer by
    // assigning media_, push_ or tracking_ before the Logger asks.
    Logger::setPermissionSources(
        {[this] { return media_; }, [this] { return push_; }, [this] { return tracking_; }});
  }
  static amplitude::Amplitude& client() { return amplitude::Amplitude::instance(); }
  static std::vector<std::string> sentNames() {
    std::vector<std::string> names;
    // Takes each sent event's event_type, in send order.
    for (const auto& e : client().sentEvents()) names.push_back(e.get("event_type").string());
    return names;
  }
  static std::vector<Value> sent() { return client().sentEvents(); }
  // A launch that finds this id stored locally.
  void launchWithStoredId(const std::string& id) {
    // A local value makes the id settle at once, so events logged afterwards go out immediately
    // instead of being queued.
    defaults().setString(id, "LoggerOldKey2");
    client().initializeApiKey(services_test::kApiKey);
  }
  static tesvane::WallpaperRecordPtr record(const std::string& id) {
    return std::make_shared<tesvane::WallpaperRecord>("Wallpaper", id);
  }

  // All three start as Unknown, which matches the stored unknown that permission checks compare
  // against.
  PermissionAnswer media_ = PermissionAnswer::Unknown;
  PermissionAnswer push_ = PermissionAnswer::Unknown;
  PermissionAnswer tracking_ = PermissionAnswer::Unknown;
};

TEST_F(LoggerTest, FirstStartLogsTheCohortOnceThenTheSession) {
  defaults().setString("u1", "LoggerOldKey2");
  // Push is granted while the stored answer is unknown, so startLogger reports that change between
  // the cohort event and sessionStart.
  push_ = PermissionAnswer::Granted;
  Logger().startLogger();
  auto events = sent();
  ASSERT_EQ(sentNames(),
            (std::vector<std::string>{"launchFirstTime", "push_system_popup_pressed", "sessionStart"}));
  EXPECT_EQ(events[0].get("event_properties"),
            Value(Value::Dictionary{{"cohort_day", 15}, {"cohort_week", 3}, {"cohort_month", 1}}));
  EXPECT_EQ(events[2].get("event_properties"), Value(Value::Dictionary{{"push_permission", "granted"},
                                                                       {"adtracking_permission", "unknown"},
                                                                       {"media_permission", "unknown"}}));
  for (const auto& e : events) EXPECT_EQ(e.get("user_id"), Value("u1"));
  // cohort_data marks the cohort as logged. With it set, the next launch below sends only
  // sessionStart.
  EXPECT_TRUE(defaults().boolForKey("cohort_data"));

  // The next launch of the same installation.
  resetProcess();
  wirePermissions();
  // The client's record of sent events is cleared so that only the second launch's events are
  // compared.
  client().resetForTesting();
  Logger().startLogger();
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"sessionStart"}));
}

TEST_F(LoggerTest, EventPropertiesAreAlsoUserProperties) {
  launchWithStoredId("u1");
  Logger::log(LoggerEvent::interstitial_shown, Logger::Properties{{"interstitial_type", "swipe"}});
  Logger::log(LoggerEvent::close_ad);
  auto lines = client().sentLines();
  // The four lines are: set_user_id, because the client had no id yet; an identify carrying the
  // event's properties as user properties; then the two events.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].get("type"), Value("set_user_id"));
  EXPECT_EQ(lines[1].get("type"), Value("identify"));
  EXPECT_EQ(lines[1].get("user_properties"), Value(Value::Dictionary{{"interstitial_type", "swipe"}}));
  EXPECT_EQ(lines[2].get("event_type"), Value("interstitial_shown"));
  EXPECT_EQ(lines[3].get("event_type"), Value("close_ad")) << "no user properties without event properties";
}

// The client already holds u1, so no set_user_id line precedes the event.
TEST_F(LoggerTest, ClientIdIsSetOnlyWhenItDiffers) {
  client().presetUserId("u1");
  launchWithStoredId("u1");
  Logger::log(LoggerEvent::close_ad);
  auto lines = client().sentLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].get("event_type"), Value("close_ad"));
}

TEST_F(LoggerTest, WaitingEventsGoOutInOrderOnceICloudGivesTheId) {
  client().initializeApiKey(services_test::kApiKey);
  // No local id is stored, so the Logger waits, and the sync at 5 s supplies the id.
  cloud().scheduleInitialSync(5, {{"LoggerOldKey2", "account-id"}});
  Logger::log(LoggerEvent::first_onboarding_page_shown);
  Logger::log(LoggerEvent::press_next_on_first_onboarding_page);
  Logger::log(LoggerEvent::second_onboarding_page_shown);
  runFor(4.9);
  EXPECT_TRUE(sent().empty());
  // All three events are held, not dropped, until the id settles.
  EXPECT_EQ(Logger::pendingCount(), 3u);
  runFor(0.1);
  EXPECT_EQ(sentNames(),
            (std::vector<std::string>{"first_onboarding_page_shown", "press_next_on_first_onboarding_page",
                                      "second_onboarding_page_shown"}));
  EXPECT_EQ(client().userId(), "account-id");
  Logger::log(LoggerEvent::close_ad);
  EXPECT_EQ(sent().back().get("user_id"), Value("account-id"));
}

// Nothing arrives from iCloud within 15 s, so the client's preset id is adopted. The queued events
// are then sent in order, and the id is written to both stores.
TEST_F(LoggerTest, AfterTheWaitTheClientsOwnIdIsAdoptedAndKept) {
  client().presetUserId("client-id");
  client().initializeApiKey(services_test::kApiKey);
  Logger::log(LoggerEvent::push_custom_popup_shown);
  Logger::log(LoggerEvent::push_custom_popup_ok);
  Logger::log(LoggerEvent::push_system_popup_shown);
  runFor(15);
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"push_custom_popup_shown", "push_custom_popup_ok",
                                                   "push_system_popup_shown"}));
  EXPECT_EQ(defaults().stringForKey("LoggerOldKey2"), "client-id");
  EXPECT_EQ(cloud().stringForKey("LoggerOldKey2"), "client-id");
}

// With no stored, iCloud or client id, the timeout creates a UUID, stores it in both places, hands
// it to the client and uses it for the queued event.
TEST_F(LoggerTest, WithNoIdAnywhereANewIdIsCreatedAndKept) {
  client().initializeApiKey(services_test::kApiKey);
  Logger::log(LoggerEvent::sessionStart);
  runFor(15);
  auto id = defaults().stringForKey("LoggerOldKey2");
  ASSERT_TRUE(id);
  EXPECT_TRUE(foundation::UUID::fromString(*id)) << *id;
  EXPECT_EQ(cloud().stringForKey("LoggerOldKey2"), id);
  EXPECT_EQ(client().userId(), id);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].get("user_id"), Value(*id));
}

TEST_F(LoggerTest, AStoredEmptyIdGivesWayToTheAccountsId) {
  // An installation whose earlier launch settled on the empty id. The id iCloud holds (already here, or
  // arriving during the wait) is adopted; the client's own id or a new one only when the wait ended with
  // none anywhere.
  struct Case {
    const char* name;
    std::optional<std::string> cachedInICloud;
    std::optional<std::string> arrivingAt5s;
    std::optional<std::string> clientId;
    double sentAfter;
    std::optional<std::string> expected;  // none: a new random id
  };
  // sentAfter is when the single sessionStart should go out: 0 when iCloud already holds an id, 5
  // for the scheduled arrival, and 15 when the wait times out. An expected value of none means a
  // fresh UUID.
  const Case cases[] = {
      {"iCloud holds an id", "account-id", std::nullopt, "client-id", 0, "account-id"},
      {"iCloud's id arrives during the wait", std::nullopt, "account-id", "client-id", 5, "account-id"},
      {"the client has an id", std::nullopt, std::nullopt, "client-id", 15, "client-id"},
      {"no id anywhere", std::nullopt, std::nullopt, std::nullopt, 15, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshInstall();
    wirePermissions();
    // An empty stored string is not taken as a settled id, so every case below still waits for
    // iCloud or falls back after the timeout.
    defaults().setString("", "LoggerOldKey2");
    if (c.cachedInICloud) cloud().setString(*c.cachedInICloud, "LoggerOldKey2");
    if (c.arrivingAt5s) cloud().scheduleInitialSync(5, {{"LoggerOldKey2", *c.arrivingAt5s}});
    if (c.clientId) client().presetUserId(*c.clientId);
    client().initializeApiKey(services_test::kApiKey);

    Logger::log(LoggerEvent::sessionStart);
    // In a delayed case nothing may be sent 0.1 s before sentAfter, and the event must be out
    // exactly at sentAfter.
    if (c.sentAfter > 0) {
      runFor(c.sentAfter - 0.1);
      EXPECT_TRUE(sent().empty());
      runFor(0.1);
    }
    ASSERT_EQ(sent().size(), 1u);
    auto id = defaults().stringForKey("LoggerOldKey2");
    ASSERT_TRUE(id);
    if (c.expected) {
      EXPECT_EQ(*id, *c.expected);
    } else {
      EXPECT_TRUE(foundation::UUID::fromString(*id)) << *id;
    }
    EXPECT_EQ(cloud().stringForKey("LoggerOldKey2"), id);
    EXPECT_EQ(client().userId(), id);
    EXPECT_EQ(sent()[0].get("user_id"), Value(*id));
    runFor(30);
    EXPECT_EQ(defaults().stringForKey("LoggerOldKey2"), id) << "nothing replaces the adopted id later";
  }
}

// The 1005 events exceed kMaxPending, so the five oldest (n = 0 to 4) are dropped and the 1000
// sent after the timeout run from n = 5 to 1004. The overflow is reported by a single console
// line, not one line per dropped event.
TEST_F(LoggerTest, WaitingEventsAreBounded) {
  client().initializeApiKey(services_test::kApiKey);
  foundation::ConsoleCapture console;
  for (int i = 0; i < 1005; ++i) Logger::log(LoggerEvent::wallpaper_shown, Logger::Properties{{"n", i}});
  EXPECT_EQ(Logger::pendingCount(), Logger::kMaxPending);
  EXPECT_EQ(console.lines().size(), 1u);
  runFor(15);
  auto events = sent();
  ASSERT_EQ(events.size(), 1000u);
  EXPECT_EQ(events.front().get("event_properties").get("n"), Value(5));
  EXPECT_EQ(events.back().get("event_properties").get("n"), Value(1004));
}

// The id settles at 1 s. A later iCloud change of the stored id is passed to the client and used
// for the events that follow.
TEST_F(LoggerTest, TheClientFollowsALaterChangeOfTheStoredId) {
  client().initializeApiKey(services_test::kApiKey);
  cloud().scheduleInitialSync(1, {{"LoggerOldKey2", "first-id"}});
  Logger::log(LoggerEvent::close_ad);
  runFor(1);
  cloud().simulateExternalChange(icloud::ServerChange, {{"LoggerOldKey2", Value("second-id")}});
  runUntilIdle();
  EXPECT_EQ(client().userId(), "second-id");
  Logger::log(LoggerEvent::close_ad);
  EXPECT_EQ(sent().back().get("user_id"), Value("second-id"));
}

// With the id stored but the client not yet started, the event waits and is the first thing sent
// once startLogger runs.
TEST_F(LoggerTest, EventsBeforeTheClientStartsWaitForIt) {
  defaults().setString("u1", "LoggerOldKey2");
  Logger::log(LoggerEvent::ad_tracking_popup_shown);
  EXPECT_TRUE(client().sentLines().empty());
  Logger().startLogger();
  EXPECT_EQ(sentNames().front(), "ad_tracking_popup_shown");
}

// Swipes count up from the stored wallpapers_swiped value, and an empty id still counts. Shown
// events count up from wallpapersSeen, and category changes from changed_categories.
// wallpaperSaved and favoriteAdded send the count they are given, so the saved count 7 replaces
// the stored 3.
TEST_F(LoggerTest, Counters) {
  launchWithStoredId("u1");
  defaults().setInteger(3, "wallpapersSaved");
  auto r = record("w1");
  Logger::wallpaperSwiped(r);
  Logger::wallpaperSwiped(record(""));
  Logger::wallpaperShown(r, "loading");
  Logger::wallpaperSaved(r, 7);
  Logger::favoriteAdded(r, 2);
  Logger::categoryChanged();
  Logger::categoryChanged();
  auto events = sent();
  ASSERT_EQ(events.size(), 7u);
  const Value::Dictionary expected[] = {
      {{"wallpaper_id", "w1"}, {"wallpapers_swiped", 1}},
      {{"wallpaper_id", ""}, {"wallpapers_swiped", 2}},
      {{"video", "loading"}, {"wallpapers_seen", 1}, {"wallpaper_id", "w1"}},
      {{"wallpapers_saved", 7}},
      {{"favorite_wallpapers", 2}},
      {{"changed_categories", 1}},
      {{"changed_categories", 2}},
  };
  for (std::size_t i = 0; i < events.size(); ++i)
    EXPECT_EQ(events[i].get("event_properties"), Value(expected[i])) << i;
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"wallpaper_swipe", "wallpaper_swipe", "wallpaper_shown",
                                                   "wallpaper_save", "wallpaper_added_to_favorite",
                                                   "category_changed", "category_changed"}));
  EXPECT_EQ(defaults().integerForKey("wallpapersSaved"), 7);
  EXPECT_EQ(defaults().integerForKey("wallpapersSeen"), 1);
  EXPECT_EQ(defaults().integerForKey("wallpapers_swiped"), 2);
}

// With the three stored counts at the largest int64, one more event sends that same value: the
// counters saturate instead of wrapping.
TEST_F(LoggerTest, StoredCountsAtTheTopOfTheRangeStayThere) {
  launchWithStoredId("u1");
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  for (const char* key : {"wallpapers_swiped", "wallpapersSeen", "changed_categories"})
    defaults().setInteger(kTop, key);
  Logger::wallpaperSwiped(record("w1"));
  Logger::wallpaperShown(record("w1"), "played");
  Logger::categoryChanged();
  auto events = sent();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].get("event_properties").get("wallpapers_swiped"), Value(kTop));
  EXPECT_EQ(events[1].get("event_properties").get("wallpapers_seen"), Value(kTop));
  EXPECT_EQ(events[2].get("event_properties").get("changed_categories"), Value(kTop));
}

// checkPermissionChanged sends one event for each permission whose answer differs from the last
// stored one, carrying only that permission. The second call after the push change therefore sends
// nothing.
TEST_F(LoggerTest, PermissionChanges) {
  launchWithStoredId("u1");
  Logger::checkPermissionChanged();
  EXPECT_TRUE(sent().empty()) << "nothing changed from the stored unknown";

  push_ = PermissionAnswer::Granted;
  Logger::checkPermissionChanged();
  Logger::checkPermissionChanged();
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].get("event_type"), Value("push_system_popup_pressed"));
  EXPECT_EQ(sent()[0].get("event_properties"), Value(Value::Dictionary{{"push_permission", "granted"}}));

  // Media and tracking change together and are reported in media-then-tracking order.
  media_ = PermissionAnswer::NotGranted;
  tracking_ = PermissionAnswer::Granted;
  Logger::checkPermissionChanged();
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"push_system_popup_pressed", "media_system_popup_pressed",
                                                   "ad_tracking_popup_pressed"}));
}

TEST_F(LoggerTest, TrackingIsRefreshedFromSystem14On) {
  struct Case {
    const char* systemVersion;
    bool refreshed;
  };
  // 12.5.7 and 13.7 are both below 14, so neither sends nor stores adtracking_permission. 14.0 and
  // 17.5 both store granted and send one event.
  for (const Case& c : {Case{"13.7", false}, Case{"12.5.7", false}, Case{"14.0", true}, Case{"17.5", true}}) {
    SCOPED_TRACE(c.systemVersion);
    freshInstall();
    wirePermissions();
    launchWithStoredId("u1");
    testing_support::ScopedDevice device(testing_support::ScopedDevice::withSystemVersion(c.systemVersion));
    tracking_ = PermissionAnswer::Granted;
    Logger::checkPermissionChanged();
    EXPECT_EQ(sent().size(), c.refreshed ? 1u : 0u);
    EXPECT_EQ(defaults().stringForKey("adtracking_permission"),
              c.refreshed ? std::optional<std::string>("granted") : std::nullopt);
  }
}

// Unlike checkPermissionChanged, the popup-pressed calls report even though every answer still
// matches the stored unknown.
TEST_F(LoggerTest, DialogReportsAreSentEvenWhenUnchanged) {
  launchWithStoredId("u1");
  Logger::mediaSystemPopupPressed();
  Logger::pushSystemPopupPressed();
  Logger::adTrackingPopupPressed();
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"media_system_popup_pressed", "push_system_popup_pressed",
                                                   "ad_tracking_popup_pressed"}));
  EXPECT_EQ(sent()[2].get("event_properties"),
            Value(Value::Dictionary{{"adtracking_permission", "unknown"}}));
}

TEST_F(LoggerTest, ConcurrentEventsAreEachSentOnce) {
  launchWithStoredId("u1");
  Logger::log(LoggerEvent::close_ad);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) Logger::categoryChanged();
    });
  }
  for (auto& t : threads) t.join();
  auto events = sent();
  // One close_ad comes first, then 4 threads × 50 category changes, giving 201 events: index 0 is
  // close_ad and indices 1 to 200 carry the counts.
  ASSERT_EQ(events.size(), 201u);
  // Counts are taken and sent under one lock: every value from 1 to 200 appears once, in order.
  for (std::int64_t i = 1; i <= 200; ++i) {
    EXPECT_EQ(events[static_cast<std::size_t>(i)].get("event_properties").get("changed_categories"),
              Value(i));
  }
}

class IDFATest : public LoggerTest {};

TEST_F(IDFATest, PromptIsReportedWithItsAnswer) {
  launchWithStoredId("u1");
  Logger::setPermissionSources({});  // the tracking service itself answers
  // The request shows the system prompt and reports it at once. The pressed event comes only after
  // the answer is delivered and the loop runs.
  tesvane::IDFA::request();
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"ad_tracking_popup_shown"}));
  EXPECT_TRUE(tracking::TrackingManager::isPromptShowing());
  tracking::TrackingManager::answerTrackingPrompt(tracking::TrackingAuthorizationStatus::Authorized);
  runUntilIdle();
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"ad_tracking_popup_shown", "ad_tracking_popup_pressed"}));
  EXPECT_EQ(sent()[1].get("event_properties"),
            Value(Value::Dictionary{{"adtracking_permission", "granted"}}));

  // Later activations find the answer and stay quiet.
  tesvane::IDFA::request();
  runUntilIdle();
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(IDFATest, ActivationWhileThePromptIsOnScreenReportsNothingMore) {
  launchWithStoredId("u1");
  Logger::setPermissionSources({});
  tesvane::IDFA::request();
  // The second request, made while the prompt is on screen, adds neither a shown nor a pressed
  // event. The Denied answer is still reported once.
  tesvane::IDFA::request();
  tracking::TrackingManager::answerTrackingPrompt(tracking::TrackingAuthorizationStatus::Denied);
  runUntilIdle();
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"ad_tracking_popup_shown", "ad_tracking_popup_pressed"}));
}

TEST_F(IDFATest, NothingWhereTheServiceIsMissingOrDecided) {
  launchWithStoredId("u1");
  {
    testing_support::ScopedDevice iOS13(testing_support::ScopedDevice::withSystemVersion("13.7"));
    // Below system 14 the request does nothing. Once the status is already Denied, no prompt is
    // shown either.
    tesvane::IDFA::request();
  }
  tracking::TrackingManager::setTrackingAuthorizationStatus(tracking::TrackingAuthorizationStatus::Denied);
  tesvane::IDFA::request();
  runUntilIdle();
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(tracking::TrackingManager::isPromptShowing());
}

}  // namespace

namespace {

class LoggerPhotoPermissionTest : public LoggerTest {
 protected:
  void TearDown() override {
    // Photo status and device profile are reset before the base TearDown so that one test's
    // settings do not leak into the next.
    photos::PhotoLibrary::resetForTesting();
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
    LoggerTest::TearDown();
  }
  // What the photo-library reader reports for a stored status on a system version.
  std::string reported(photos::AuthorizationStatus status, const std::string& systemVersion) {
    // Each call applies a profile with only the system version set and sets the library status. It
    // then reads media_permission from the event that mediaSystemPopupPressed sends.
    uikit::DeviceProfile profile;
    profile.systemVersion = systemVersion;
    uikit::Device::currentDevice().applyProfile(profile);
    photos::PhotoLibrary::setAuthorizationStatus(status);
    Logger::mediaSystemPopupPressed();
    return sent().back().get("event_properties").get("media_permission").string();
  }
};

TEST_F(LoggerPhotoPermissionTest, TheLibraryIsReadAtTheAddOnlyLevelFromSystem14On) {
  launchWithStoredId("u1");
  Logger::setPermissionSources({});
  using S = photos::AuthorizationStatus;
  struct Case {
    S status;
    const char* system14;
    const char* system13;
  };
  // limited reads as granted on 14.4 but unknown on 13.7. restricted and notDetermined are unknown
  // on both, and denied is not_granted on both.
  for (const Case& c :
       {Case{S::authorized, "granted", "granted"}, Case{S::limited, "granted", "unknown"},
        Case{S::denied, "not_granted", "not_granted"}, Case{S::restricted, "unknown", "unknown"},
        Case{S::notDetermined, "unknown", "unknown"}}) {
    SCOPED_TRACE(photos::authorizationStatusName(c.status));
    EXPECT_EQ(reported(c.status, "14.4"), c.system14);
    EXPECT_EQ(reported(c.status, "13.7"), c.system13);
  }
}

}  // namespace
