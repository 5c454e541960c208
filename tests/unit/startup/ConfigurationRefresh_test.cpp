/*
 * Tests the configuration read that runs before the catalogue loads. The server config may carry a
 * maintenance window, given by "startUpdateTime" and "endUpdateTime", and a "dictionaryVersion".
 * If the read falls inside the window and no catalogue is cached, the refresh shows an alert with
 * a countdown and later reads the config again; otherwise the catalogue loads, from the cache
 * where one exists. When window keys are present, a raised version also clears the versioned cache
 * keys. The fixture gives each refresh its own screen to present on, and every run goes through
 * refresh() so that the answer is handled before the checks.
 */
#include "app/ConfigurationRefresh.h"

#include "StartupFixture.h"
#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/ViewDeckController.h"
#include "platform/uikit/Window.h"

namespace startup_test {
namespace {

using foundation::Value;
using tesvane::ConfigurationRefresh;

// Each test gets a new ConfigurationRefresh whose presenting screen is the fixture's screen_.
class ConfigurationRefreshTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    // The lambda is read whenever the refresh needs somewhere to present the alert, so
    // shownAlert() looks at screen_.
    refresh_ = ConfigurationRefresh::make([this] { return screen_; });
  }
  void TearDown() override {
    // Released before the base TearDown, the reverse of the order used in SetUp.
    refresh_.reset();
    StartupTest::TearDown();
  }
  // The 0.01 s run lets the config answer arrive before the test looks at the alert, the timer or
  // the call counts.
  void refresh() {
    refresh_->startUpdateDictionary();
    runFor(0.01);
  }
  // dynamic_pointer_cast returns null when nothing is presented on screen_ or when the presented
  // controller is not an alert, so ASSERT_TRUE(alert) covers both cases.
  std::shared_ptr<uikit::AlertController> shownAlert() const {
    return std::dynamic_pointer_cast<uikit::AlertController>(screen_->presentedViewController());
  }
  // Cache keys come from a "%@" format through DataParseSingleton::versionedKey, and the checks
  // derive them the same way.
  static std::string versioned(const char* format) {
    return tesvane::DataParseSingleton::versionedKey(format);
  }

  std::shared_ptr<ConfigurationRefresh> refresh_;
};

// The window runs from one hour before the read to one hour after, so 3600 s remain: there is an
// alert and no catalogue query until the countdown ends.
TEST_F(ConfigurationRefreshTest, CountdownInsideWindowWithEmptyCatalogueThenReloadsAtZero) {
  server_->answerConfig({{"startUpdateTime", serverDate(-3600)}, {"endUpdateTime", serverDate(3600)}});
  refresh();
  auto alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Maintenance");
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0].title, "OK");
  EXPECT_EQ(alert->message(), "") << "empty during the first second";
  EXPECT_EQ(callCount("classes/Wallpaper"), 0u);

  runFor(1);
  // One tick later 3599 s remain, which is shown as 00:59:59.
  EXPECT_NE(alert->message().find(" 00:59:59 minutes"), std::string::npos) << alert->message();
  runFor(1);
  EXPECT_NE(alert->message().find(" 00:59:58 minutes"), std::string::npos) << alert->message();

  // OK hides the alert; the countdown goes on and reads the configuration again at zero.
  EXPECT_TRUE(alert->tapAction("OK"));
  runFor(1);
  // Tapping OK stops neither the timer nor the countdown.
  EXPECT_TRUE(refresh_->timer());
  const std::size_t configReads = callCount("config");
  // Time elapsed since the read is about 1 + 1 + 1 + 3598 = 3601 s, which is past the end of the
  // window. So there is one more config read, the timer and alert are gone, and the catalogue
  // query runs once.
  runFor(3598);
  EXPECT_EQ(callCount("config"), configReads + 1);
  EXPECT_FALSE(refresh_->timer());
  EXPECT_FALSE(refresh_->alert());
  EXPECT_EQ(callCount("classes/Wallpaper"), 1u) << "the window is over: the catalogue loads";
}

// The title and the countdown read in the device's language; the button reads "OK" on every device.
TEST_F(ConfigurationRefreshTest, OnARussianDeviceTheAlertIsRussianAndItsButtonReadsOK) {
  // The language is set before the refresh and cleared at 82 once the alert is captured, so later
  // tests see the default language.
  foundation::Locale::setPreferredLanguages(std::vector<std::string>{"ru-RU"});
  server_->answerConfig({{"startUpdateTime", serverDate(-3600)}, {"endUpdateTime", serverDate(3600)}});
  refresh();
  runFor(1);
  auto alert = shownAlert();
  foundation::Locale::setPreferredLanguages(std::nullopt);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Технические работы");
  // rfind with position 0 returning 0 is a starts-with check on the message.
  EXPECT_EQ(alert->message().rfind("Сейчас мы улучшаем сервер. Ждём вас через 00:59:59 минут.", 0), 0u)
      << alert->message();
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0].title, "OK");
}

// With three cached records an open window brings no alert, no timer and no query; the current
// list is filled from the cache.
TEST_F(ConfigurationRefreshTest, WindowWithCachedCatalogueShowsTheCacheWithoutAQuery) {
  cacheRecords(3);
  server_->answerConfig({{"startUpdateTime", serverDate(-3600)}, {"endUpdateTime", serverDate(3600)}});
  // Cleared after cacheRecords so that only notifications raised by this refresh are counted at
  // 99.
  loadedNotifications.clear();
  refresh();
  EXPECT_FALSE(shownAlert());
  EXPECT_FALSE(refresh_->timer());
  EXPECT_EQ(callCount("classes/Wallpaper"), 0u);
  EXPECT_FALSE(loadedNotifications.empty()) << "the current list is built from the cache";
  ASSERT_TRUE(catalogue_->currentWallpappers());
  EXPECT_EQ(catalogue_->currentWallpappers()->size(), 3u);
}

// Each config gives no alert and exactly one catalogue query. A read at exactly either bound
// counts as outside the window, and a missing end or non-date bounds count as no window.
TEST_F(ConfigurationRefreshTest, WindowBoundsAndMissingKeysLoadTheCatalogue) {
  struct Case {
    const char* name;
    Value::Dictionary config;
  };
  const std::vector<Case> cases{
      {"read exactly at the start", {{"startUpdateTime", serverDate(0)}, {"endUpdateTime", serverDate(60)}}},
      {"read exactly at the end", {{"startUpdateTime", serverDate(-60)}, {"endUpdateTime", serverDate(0)}}},
      {"no end", {{"startUpdateTime", serverDate(-60)}}},
      {"bounds that are no dates", {{"startUpdateTime", Value("soon")}, {"endUpdateTime", Value(12)}}},
      {"no window keys", {}},
  };
  // Counts build up over the cases, so each case compares with its own starting count, and
  // runFor(5) settles the load before the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->answerConfig(c.config);
    const std::size_t before = callCount("classes/Wallpaper");
    refresh();
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(callCount("classes/Wallpaper"), before + 1);
    runFor(5);
  }
}

TEST_F(ConfigurationRefreshTest, FailedReadLoadsTheCatalogue) {
  // The single scripted GET for "config" answers with an empty value and an error.
  server_->script("GET", "config", {{Value(), foundation::Error{"Parse", 100, "offline"}, 0}});
  refresh();
  EXPECT_FALSE(shownAlert());
  EXPECT_EQ(callCount("classes/Wallpaper"), 1u);
}

// The stored version is 4. A bumped version resets only when window keys are present, even a
// window that is already closed. The reset removes the three versioned keys and stores the new
// version.
TEST_F(ConfigurationRefreshTest, RaisedVersionClearsTheCachedCatalogueOnce) {
  auto& defaults = foundation::UserDefaults::standard();
  // Writes a placeholder into each of the three versioned keys and caches two records, so that a
  // reset is visible afterwards.
  auto fillCaches = [&] {
    for (const char* f : {"kLastDicDate_%@", "kSaveAll_%@", "lastUpdate_%@"})
      defaults.setString("x", versioned(f));
    cacheRecords(2);
  };
  // The window opened two hours ago and closed one hour ago: the keys are present but the window
  // is over.
  const Value::Dictionary pastWindow{{"startUpdateTime", serverDate(-7200)},
                                     {"endUpdateTime", serverDate(-3600)}};

  // Without window keys the version is not looked at.
  defaults.setInteger(4, "lastDictionaryVersion");
  fillCaches();
  server_->answerConfig({{"dictionaryVersion", Value(5)}});
  refresh();
  EXPECT_EQ(defaults.integerForKey("lastDictionaryVersion"), 4);
  EXPECT_TRUE(defaults.objectForKey(versioned("kSaveAll_%@")));
  runFor(5);

  auto config = pastWindow;
  config["dictionaryVersion"] = Value(5);
  server_->answerConfig(config);
  fillCaches();
  refresh();
  EXPECT_EQ(defaults.integerForKey("lastDictionaryVersion"), 5);
  for (const char* f : {"kLastDicDate_%@", "kSaveAll_%@", "lastUpdate_%@"}) {
    EXPECT_FALSE(defaults.objectForKey(versioned(f))) << f;
  }
  runFor(5);

  // The same version again, or one that is no number, keeps the caches.
  for (const Value& version : {Value(5), Value("six")}) {
    config["dictionaryVersion"] = version;
    server_->answerConfig(config);
    fillCaches();
    refresh();
    EXPECT_TRUE(defaults.objectForKey(versioned("kSaveAll_%@")));
    EXPECT_EQ(defaults.integerForKey("lastDictionaryVersion"), 5);
    runFor(5);
  }
}

// Only a number is a catalogue version, and its whole part is taken; anything else (text that looks like a
// number included) counts as 0 and never resets the cache.
TEST_F(ConfigurationRefreshTest, TheCatalogueVersionIsTheWholePartOfANumberAndNothingElse) {
  struct Case {
    const char* name;
    std::optional<Value> version;
    std::int64_t stored;  // "lastDictionaryVersion" afterwards (4 before)
    bool reset;
  };
  // 5.7 gives 5, which is above the stored 4, so it resets. 4.9 gives 4, which equals the stored
  // value, so it keeps the cache. The text "6", true and a missing key all leave 4 in place.
  const std::vector<Case> cases{
      {"a whole number above the stored one", Value(6), 6, true},
      {"a fraction: its whole part", Value(5.7), 5, true},
      {"a fraction whose whole part is the stored one", Value(4.9), 4, false},
      {"text that reads as a number", Value("6"), 4, false},
      {"a Boolean", Value(true), 4, false},
      {"missing", std::nullopt, 4, false},
  };
  auto& defaults = foundation::UserDefaults::standard();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    defaults.setInteger(4, "lastDictionaryVersion");
    defaults.setString("x", versioned("kSaveAll_%@"));
    cacheRecords(2);
    Value::Dictionary config{{"startUpdateTime", serverDate(-7200)}, {"endUpdateTime", serverDate(-3600)}};
    if (c.version) config["dictionaryVersion"] = *c.version;
    server_->answerConfig(config);
    refresh();
    EXPECT_EQ(defaults.integerForKey("lastDictionaryVersion"), c.stored);
    // The negated lookup is true when the key was removed, which is compared with the expected
    // reset.
    EXPECT_EQ(!defaults.objectForKey(versioned("kSaveAll_%@")), c.reset);
    runFor(5);
  }
}

// Hours do not wrap at 24: 179999 = 49·3600 + 59·60 + 59, which gives 49:59:59.
TEST(MaintenanceMessage, FormatsHoursMinutesSeconds) {
  const std::vector<std::pair<long long, std::string>> cases{
      {3599, "00:59:59"}, {59, "00:00:59"}, {3600, "01:00:00"}, {179999, "49:59:59"}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(ConfigurationRefresh::maintenanceMessage(seconds),
              "We're doing some server improvements right now. We are waiting for you in " + text +
                  " minutes. Thank you for your understanding!");
  }
}

// With less than a second of the window left at a tick, the configuration is read once the window is over,
// not inside it (where it would bring up a second alert and countdown).
TEST_F(ConfigurationRefreshTest, TheLastFractionOfASecondWaitsForTheWindowsEnd) {
  // The window ends 1.5 s after the read.
  server_->answerConfig({{"startUpdateTime", serverDate(-3600)}, {"endUpdateTime", serverDate(1.5)}});
  refresh();
  ASSERT_TRUE(shownAlert());
  const std::size_t reads = callCount("config");
  // At the tick near 1 s about 0.5 s remain, and no config read happens.
  runFor(1.2);  // the tick at 1 s finds half a second left
  EXPECT_EQ(callCount("config"), reads);
  // By about 2.2 s the window is over: one read, no alert or timer, and a single catalogue query.
  runFor(1);
  EXPECT_EQ(callCount("config"), reads + 1);
  EXPECT_FALSE(shownAlert());
  EXPECT_FALSE(refresh_->timer());
  EXPECT_FALSE(refresh_->alert());
  EXPECT_EQ(callCount("classes/Wallpaper"), 1u);
}

// A shell whose drawer holds a navigation stack in its centre.
class DrawerShell : public uikit::ApplicationDelegate, public tesvane::AppShell {
 public:
  std::shared_ptr<uikit::ViewDeckController> viewDeckController() const override { return drawer; }
  std::shared_ptr<uikit::NavigationController> center() const override { return stack; }
  std::shared_ptr<uikit::NavigationController> stack;
  std::shared_ptr<uikit::ViewDeckController> drawer;
};

// The alert comes up over what the user sees in the centre, even when a screen is presented there.
TEST_F(ConfigurationRefreshTest, TheAlertGoesOverTheScreenPresentedInTheCentre) {
  // Home sits in the navigation stack at the drawer's centre and presents browser; the assertion
  // at 257 checks that the drawer reports browser as presented.
  auto shell = std::make_shared<DrawerShell>();
  auto home = std::make_shared<uikit::ViewController>();
  shell->stack = std::make_shared<uikit::NavigationController>(home);
  shell->drawer =
      std::make_shared<uikit::ViewDeckController>(shell->stack, std::make_shared<uikit::ViewController>());
  window_->setRootViewController(shell->drawer);
  uikit::Application::sharedApplication().setDelegate(shell);
  auto browser = std::make_shared<uikit::ViewController>();
  home->presentViewController(browser, false);
  runFor(0.5);
  ASSERT_EQ(shell->drawer->presentedViewController(), browser);

  // Built without a screen provider; the test expects the alert to reach browser through the
  // application delegate set at 253.
  refresh_ = ConfigurationRefresh::make();
  server_->answerConfig({{"startUpdateTime", serverDate(-3600)}, {"endUpdateTime", serverDate(3600)}});
  refresh();
  EXPECT_TRUE(std::dynamic_pointer_cast<uikit::AlertController>(browser->presentedViewController()));
  // The refresh and the delegate are cleared, since sharedApplication is shared by later tests.
  refresh_.reset();
  uikit::Application::sharedApplication().setDelegate(nullptr);
}

// A second run invalidates the first countdown timer and starts a different one.
TEST_F(ConfigurationRefreshTest, EachRunStopsTheRunningCountdown) {
  server_->answerConfig({{"startUpdateTime", serverDate(-3600)}, {"endUpdateTime", serverDate(3600)}});
  refresh();
  auto first = refresh_->timer();
  ASSERT_TRUE(first);
  refresh();
  EXPECT_FALSE(first->isValid());
  EXPECT_TRUE(refresh_->timer());
  EXPECT_NE(refresh_->timer(), first);
}

}  // namespace
}  // namespace startup_test
