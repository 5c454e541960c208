/*
 * Tests AppNotifications and the notification stubs it drives. The tests cover the local
 * re-engagement schedule, request replacement and delivery in the notification centre stub,
 * shuffle fairness, how an opened push is routed, enabling push, reporting push permission, and
 * the permission prompt screens. Small helpers read the analytics log and key pending requests by
 * identifier. The fixture registers a fresh AppNotifications as current and resets analytics, so
 * each test sees only its own events.
 */
#include <algorithm>
#include <map>
#include <set>

#include "StartupFixture.h"
#include "app/AppNotifications.h"
#include "app/GeolocationAlertScreen.h"
#include "app/NotificationAlertScreen.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "platform/firebase/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/onesignal/OneSignal.h"
#include "platform/tracking/LocationManager.h"
#include "platform/uikit/Application.h"
#include "platform/usernotifications/UserNotificationCenter.h"

namespace startup_test {
namespace {

using foundation::Value;
using onesignal::NotificationPermission;
using onesignal::OneSignal;
using tesvane::AppNotifications;
using usernotifications::UserNotificationCenter;

UserNotificationCenter& center() { return UserNotificationCenter::currentNotificationCenter(); }

// The last analytics event as "name result=R".
std::string lastEvent() {
  auto events = firebase::Analytics::sentEvents();
  if (events.empty()) return "";
  const auto& e = events.back();
  return e.get("name").string() + " result=" + e.get("parameters").get("result").string();
}

// The last value sent for a user property; none when none was sent.
std::optional<std::string> userProperty(const std::string& name) {
  std::optional<std::string> value;
  for (const auto& line : firebase::Analytics::sentLines()) {
    if (line.get("type").string() == "user_property" && line.get("name").string() == name) {
      value = line.get("value").string();
    }
  }
  return value;
}

// Keyed by request identifier; if two requests share an identifier, the later one in the list is
// kept.
std::map<std::string, usernotifications::ScheduledNotification> pendingById() {
  std::map<std::string, usernotifications::ScheduledNotification> out;
  for (auto& n : center().pendingNotifications()) out[n.request.identifier] = n;
  return out;
}

class NotificationsTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    notifications_ = AppNotifications::make();
    AppNotifications::setCurrent(notifications_);
    tesvane::FirebaseAnalyticsSender::resetForTesting();
    firebase::Analytics::resetForTesting();
  }
  void TearDown() override {
    // The current instance is unregistered before release, so no later test reaches it.
    AppNotifications::setCurrent(nullptr);
    notifications_.reset();
    StartupTest::TearDown();
  }
  std::shared_ptr<AppNotifications> notifications_;
};

// Nothing is pending for the first 59 s. At 60.5 s four requests exist, and each fires 60 s after
// launch plus 3, 7, 14 or 30 days.
TEST_F(NotificationsTest, ReengagementScheduleAfterLaunchAndAfterAForeground) {
  const double launch = foundation::Date::now().timeIntervalSince1970();
  notifications_->resetAndUpdateLocalNotifications();
  runFor(59);
  EXPECT_TRUE(center().pendingNotifications().empty()) << "scheduled one minute after launch";
  runFor(1.5);
  auto pending = pendingById();
  ASSERT_EQ(pending.size(), 4u);
  const std::map<std::string, double> delays{
      {"2", 259200}, {"day7", 604800}, {"day14", 1209600}, {"day30", 2592000}};
  std::set<std::string> texts;
  const auto all = AppNotifications::localTexts();
  for (const auto& [id, delay] : delays) {
    ASSERT_TRUE(pending.count(id)) << id;
    const auto& n = pending[id];
    EXPECT_NEAR(n.fireDate, launch + 60 + delay, 1) << id;
    EXPECT_EQ(n.request.content.badge, 1) << "badge 0 at scheduling";
    EXPECT_TRUE(n.request.content.defaultSound);
    EXPECT_FALSE(n.request.trigger.repeats);
    EXPECT_NE(std::find(all.begin(), all.end(), n.request.content.body), all.end());
    texts.insert(n.request.content.body);
  }
  // The four bodies come from localTexts() and differ from one another.
  EXPECT_EQ(texts.size(), 4u) << "four different texts of the five";
  const double firstFire = pending["2"].fireDate;

  // A day later the application comes back: "2" stays as it was, the "day" ones start again.
  runFor(86400);
  notifications_->resetAndUpdateLocalNotifications();
  runFor(0.1);
  EXPECT_EQ(pendingById().size(), 1u) << "the stale day notifications are removed before the minute";
  runFor(61);
  pending = pendingById();
  ASSERT_EQ(pending.size(), 4u);
  EXPECT_NEAR(pending["2"].fireDate, firstFire, 0.001);
  EXPECT_NEAR(pending["day7"].fireDate, launch + 60 + 86400 + 61 + 604800, 2);
}

// The stub replaces a request with the same identifier, rejects a zero interval with an error and
// delivers due requests, setting the badge from the request.
TEST_F(NotificationsTest, SchedulerReplacesRejectsAndDelivers) {
  std::vector<bool> failed;
  auto add = [&](const std::string& id, double interval, long badge) {
    usernotifications::NotificationRequest r;
    r.identifier = id;
    r.content.body = id;
    r.content.badge = badge;
    r.trigger.timeInterval = interval;
    center().addNotificationRequest(
        r, [&](std::optional<foundation::Error> e) { failed.push_back(e.has_value()); });
  };
  add("a", 100, 3);
  add("a", 50, 4);
  add("zero", 0, 1);
  add("b", 200, 7);
  runUntilIdle();
  // Only the third request, the one with interval 0, reports an error.
  EXPECT_EQ(failed, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(center().pendingNotifications().size(), 2u) << "the same identifier replaces";

  // After 60 s only "a", whose replacement fires at 50 s, is due; its badge 4 comes from the
  // replacement, and "b" at 200 s stays pending.
  foundation::RunLoop::moveWallClock(60);
  EXPECT_EQ(center().deliverDue(), 1u);
  EXPECT_EQ(uikit::Application::sharedApplication().applicationIconBadgeNumber(), 4);
  ASSERT_EQ(center().deliveredNotifications().size(), 1u);
  EXPECT_EQ(center().deliveredNotifications()[0].request.identifier, "a");
  center().removeAllDeliveredNotifications();
  EXPECT_TRUE(center().deliveredNotifications().empty());
  EXPECT_EQ(center().pendingNotifications().size(), 1u);
}

// Seed 7 makes the run repeatable. Over 6000 rounds each of the 6 orders of three items should
// appear about 1000 times, within 200.
TEST(ShuffleTest, EveryOrderIsAboutEquallyLikely) {
  foundation::Random::seed(7);
  std::map<std::vector<std::string>, int> seen;
  const int rounds = 6000;
  for (int i = 0; i < rounds; ++i) {
    std::vector<std::string> texts{"a", "b", "c"};
    AppNotifications::shuffle(texts);
    ++seen[texts];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, rounds / 6, rounds / 6 / 5);
}

// A push opened before enablePush is still handed to the deep-link handler once the service
// starts. In the cases below the counts are cumulative. Only the wallpaper-id case raises
// activations and sets last. A launch URL string wins over a wallpaper id. Payloads of the wrong
// kind change nothing.
TEST_F(NotificationsTest, OpenedPushBecomesADeepLinkOrALastWallpaper) {
  std::vector<std::string> links;
  notifications_->setDeepLinkHandler(
      [&](const foundation::Url& url) { links.push_back(url.absoluteString()); });
  std::optional<std::string> last;
  notifications_->setWallpaperHandler([&](const std::string& id) { last = id; });
  int activations = 0;
  auto token = foundation::NotificationCenter::defaultCenter().addObserverForName(
      uikit::Application::didBecomeActiveNotification, foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Posting,
      [&](const foundation::Notification&) { ++activations; });

  // A push opened before the service starts waits for the handler.
  OneSignal::openPush(Value::Dictionary{{"launchURL", "tesvane://popular"}});
  notifications_->enablePush();
  runFor(0.1);
  EXPECT_EQ(links, std::vector<std::string>{"tesvane://popular"});

  struct Case {
    const char* name;
    std::string payload;
    std::size_t links;
    int activations;
    std::optional<std::string> last;
  };
  const std::vector<Case> cases{
      {"wallpaper id only", R"({"additionalData":{"wallpaper":"abc"}})", 1, 1, "abc"},
      {"nothing", R"({"title":"hi"})", 1, 1, "abc"},
      {"launch URL of the wrong kind", R"({"launchURL":5,"additionalData":[1]})", 1, 1, "abc"},
      {"not an object", R"([1,2])", 1, 1, "abc"},
      {"wallpaper of the wrong kind", R"({"additionalData":{"wallpaper":{"x":1}}})", 1, 1, "abc"},
      {"launch URL wins", R"({"launchURL":"tesvane://item/x","additionalData":{"wallpaper":"y"}})", 2, 1,
       "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every payload is valid JSON, so the parsed value is dereferenced directly.
    OneSignal::openPush(*Value::fromJson(c.payload).value);
    runFor(0.1);
    EXPECT_EQ(links.size(), c.links);
    EXPECT_EQ(activations, c.activations);
    EXPECT_EQ(last, c.last);
  }
}

// enablePush takes the app id and short version from the bundle, tags the version, shows the
// prompt and sets "kKeyPush"; accepting logs result=1.
TEST_F(NotificationsTest, EnablePushPromptsTagsAndMarks) {
  foundation::Bundle::main().setInfoValue("OneSignalAppID", Value("11111111-2222-3333-4444-555555555555"));
  foundation::Bundle::main().setInfoValue("CFBundleShortVersionString", Value("2.5"));
  notifications_->enablePush();
  runFor(0.1);
  EXPECT_TRUE(OneSignal::isPromptShowing());
  EXPECT_EQ(OneSignal::appId(), "11111111-2222-3333-4444-555555555555");
  EXPECT_EQ(OneSignal::tags(),
            (std::vector<std::pair<std::string, std::string>>{{"currentAppVersion", "2.5"}}));
  EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey("kKeyPush"));

  ASSERT_TRUE(OneSignal::answerPushPrompt(true));
  runFor(0.1);
  EXPECT_EQ(lastEvent(), "onboarding_notification_permission result=1");
}

// Provisional and ephemeral both map to an empty value. The first report stores "unknown" in
// defaults and sends it; a second report with no change sends nothing, and a change to provisional
// sends "".
TEST_F(NotificationsTest, PushPermissionIsReportedOnlyWhenItChanges) {
  const std::vector<std::pair<NotificationPermission, std::string>> values{
      {NotificationPermission::notDetermined, "unknown"},
      {NotificationPermission::authorized, "granted"},
      {NotificationPermission::denied, "not_granted"},
      {NotificationPermission::provisional, ""},
      {NotificationPermission::ephemeral, ""}};
  for (const auto& [status, value] : values) {
    EXPECT_EQ(AppNotifications::pushPermissionValue(status), value);
  }
  auto& defaults = foundation::UserDefaults::standard();
  notifications_->sentPushEnableStatus();
  EXPECT_EQ(defaults.objectForKey("OSNotificationPermission")->string(), "unknown");
  EXPECT_EQ(userProperty("push_permission"), "unknown");
  // Cleared so userProperty sees only lines sent after this point.
  firebase::Analytics::resetForTesting();
  notifications_->sentPushEnableStatus();
  EXPECT_EQ(userProperty("push_permission"), std::nullopt) << "unchanged: nothing sent";
  OneSignal::changePermissionInSettings(NotificationPermission::provisional);
  notifications_->sentPushEnableStatus();
  EXPECT_EQ(userProperty("push_permission"), "");
}

// With no decision nothing starts; setting "kShowPushWindow" is enough to start the push service.
TEST_F(NotificationsTest, LaunchStartsThePushServiceOnlyWhenDecidedOrAccepted) {
  notifications_->startPushIfDecided();
  EXPECT_FALSE(foundation::UserDefaults::standard().boolForKey("kKeyPush"));
  foundation::UserDefaults::standard().setBool(true, "kShowPushWindow");
  notifications_->startPushIfDecided();
  EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey("kKeyPush"));
}

// Every state after the first answer is a decision, the quiet ones included.
TEST_F(NotificationsTest, AnyDecidedPermissionStartsThePushService) {
  // The permission service is reset for each status so that only that status decides whether
  // "kKeyPush" is set.
  for (auto status : {NotificationPermission::authorized, NotificationPermission::denied,
                      NotificationPermission::provisional, NotificationPermission::ephemeral}) {
    OneSignal::resetForTesting();
    foundation::UserDefaults::standard().removeObjectForKey("kKeyPush");
    OneSignal::changePermissionInSettings(status);
    notifications_->startPushIfDecided();
    EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey("kKeyPush"))
        << onesignal::permissionName(status);
  }
}

// The notification screen's callback waits for the prompt answer, runs once and is then cleared;
// when the permission is already decided it runs at once. A new geolocation screen ignores its
// first status callback, counts the prompt answer and logs result=1; a later screen, created once
// the permission is decided, calls back at once.
TEST_F(NotificationsTest, PromptObjectsRunTheirCallbackOncePerRequest) {
  auto screen = tesvane::NotificationAlertScreen::shared();
  int calls = 0;
  screen->changePermissionBlock = [&] { ++calls; };
  screen->requestPermission();
  runFor(0.1);
  EXPECT_EQ(calls, 0) << "waits for the answer";
  OneSignal::answerPushPrompt(false);
  runFor(0.1);
  EXPECT_EQ(calls, 1);
  OneSignal::changePermissionInSettings(NotificationPermission::authorized);
  runFor(0.1);
  EXPECT_EQ(calls, 1) << "cleared after the first change";

  // Decided earlier: no prompt, so the answer comes at once.
  screen->changePermissionBlock = [&] { ++calls; };
  screen->requestPermission();
  runFor(0.1);
  EXPECT_EQ(calls, 2);

  auto geo = tesvane::GeolocationAlertScreen::make();
  int geoCalls = 0;
  geo->changePermissionBlock = [&] { ++geoCalls; };
  geo->requestPermission();
  runFor(0.1);
  EXPECT_EQ(geoCalls, 0) << "the first callback after creation is only the current status";
  EXPECT_FALSE(geo->isFirstChange());
  ASSERT_TRUE(tracking::LocationManager::answerLocationPrompt(
      tracking::LocationAuthorizationStatus::AuthorizedWhenInUse));
  runFor(0.1);
  EXPECT_EQ(geoCalls, 1);
  EXPECT_EQ(lastEvent(), "onboarding_geo_permission result=1");

  auto decided = tesvane::GeolocationAlertScreen::make();
  int decidedCalls = 0;
  decided->changePermissionBlock = [&] { ++decidedCalls; };
  decided->requestPermission();
  runFor(0.1);
  EXPECT_EQ(decidedCalls, 1) << "decided earlier: at once";
}

}  // namespace
}  // namespace startup_test
