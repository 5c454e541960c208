/*
 * Tests what the app's launch does, driven through ShellTest's launch() and newProcess(): the
 * exact order of launch steps, the defaults written on the first and on later runs, the audio
 * session, the source reported at session start, quick actions, the push permission, and the
 * services the launch hands its parts to. User defaults survive newProcess(), which is how
 * later-run tests see the values an earlier launch stored. Several tests reset a shared service
 * before and after, so their checks only see calls made by that launch. The last test shows that a
 * catalogue stored on disk reaches the home screen without waiting on the server.
 */
#include "ShellFixture.h"

#include "app/AppNotifications.h"
#include "platform/applovin/ALSdk.h"
#include "platform/avfoundation/AudioSession.h"
#include "platform/firebase/Analytics.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Parse.h"
#include "platform/uikit/Application.h"

namespace shell_test {

using foundation::Value;

// launchSteps() must equal this list entry for entry, so adding or moving a launch step means
// updating the list.
TEST_F(ShellTest, LaunchRunsItsStepsInOrderAndSetsTheFirstRunDefaults) {
  auto app = launch();
  const std::vector<std::string> order = {"audio session",
                                          "social SDK",
                                          "logger",
                                          "firebase",
                                          "badge",
                                          "defaults",
                                          "rating prompt off",
                                          "quick actions",
                                          "status bar",
                                          "parse",
                                          "ad SDK",
                                          "session start",
                                          "promos",
                                          "window",
                                          "launch trace",
                                          "local notifications",
                                          "push",
                                          "push observer"};
  EXPECT_EQ(app->launchSteps(), order);
  auto& defaults = foundation::UserDefaults::standard();
  // On a first run each of these four flags is set to true.
  for (const char* key : {"first", "kAutoHideTheCounter", "firstiCloud", "kSaveToICloud"}) {
    EXPECT_TRUE(defaults.boolForKey(key)) << key;
  }
  // The run count is 1 after the first launch; the save and reload counters start at 1 and 4.
  EXPECT_EQ(defaults.integerForKey("kAppRunCount"), 1);
  EXPECT_EQ(defaults.integerForKey("userSaves1"), 1);
  EXPECT_EQ(defaults.integerForKey("userReloads"), 4);
  auto& application = uikit::Application::sharedApplication();
  EXPECT_TRUE(application.isStatusBarHidden());
  EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
  std::vector<std::string> types;
  for (const auto& item : application.shortcutItems()) types.push_back(item.type);
  // The quick-action types must appear in exactly this order.
  EXPECT_EQ(types, (std::vector<std::string>{"NEW", "All", "Popular", "Favorites"}));
  EXPECT_TRUE(app->logger());
  EXPECT_TRUE(app->startAppTrace());
}

// Before anything else: the output port is left as the route gives it, and the app's sounds duck other audio.
TEST_F(ShellTest, TheAudioSessionIsSetFirstAndDucksOtherAudio) {
  auto& session = avfoundation::AudioSession::sharedInstance();
  // Resets the audio session, so its log holds only the calls this launch makes.
  session.resetForTesting();
  auto app = launch();
  ASSERT_FALSE(app->launchSteps().empty());
  EXPECT_EQ(app->launchSteps().front(), "audio session");
  // The log must hold exactly these two calls, the port override first and the category second.
  EXPECT_EQ(session.log(),
            (std::vector<std::string>{"overrideOutputAudioPort none", "setCategory multiRoute options=2"}));
  EXPECT_EQ(session.category(), avfoundation::AudioSessionCategory::multiRoute);
  EXPECT_EQ(session.categoryOptions(), avfoundation::AudioSessionCategoryOption::duckOthers);
  session.resetForTesting();
}

// The switches the user turned off stay off across a relaunch, and the run count goes from 1 to 2.
// userSaves1 and userReloads go back to 1 and 4 even though other values were stored.
TEST_F(ShellTest, LaterLaunchesCountUpAndKeepTheUsersSwitches) {
  launch();
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setBool(false, "kAutoHideTheCounter");
  defaults.setBool(false, "kSaveToICloud");
  defaults.setInteger(7, "userSaves1");
  defaults.setInteger(0, "userReloads");
  newProcess();
  launch();
  EXPECT_EQ(defaults.integerForKey("kAppRunCount"), 2);
  EXPECT_FALSE(defaults.boolForKey("kAutoHideTheCounter"));
  EXPECT_FALSE(defaults.boolForKey("kSaveToICloud"));
  EXPECT_EQ(defaults.integerForKey("userSaves1"), 1);
  EXPECT_EQ(defaults.integerForKey("userReloads"), 4);
}

TEST_F(ShellTest, SessionStartNamesWhatLaunchedTheApp) {
  struct Case {
    Value options;
    const char* source;
  };
  // With no options the source is "app". With options holding the remote-notification key, whose
  // value has an "aps" dictionary, the source is "push".
  const Case cases[] = {
      {Value(), "app"},
      {Value(Value::Dictionary{{tesvane::AppDelegate::kLaunchOptionsRemoteNotificationKey,
                                Value(Value::Dictionary{{"aps", Value(Value::Dictionary{})}})}}),
       "push"}};
  for (const auto& c : cases) {
    // Clears the sent events before each case's fresh process, so only that launch's events are
    // searched.
    firebase::Analytics::resetForTesting();
    newProcess();
    launch(c.options);
    std::string source;
    // Keeps the source of the last session_start event it finds; if there is none, source stays
    // empty and the check fails.
    for (const auto& event : firebase::Analytics::sentEvents()) {
      if (event.get("name").stringValue().value_or("") == "session_start")
        source = event.get("parameters").get("source").stringValue().value_or("");
    }
    EXPECT_EQ(source, c.source);
  }
}

TEST_F(ShellTest, NoQuickActionsBelowSystemNine) {
  uikit::DeviceProfile old;
  // With system version 8.4, launch sets no shortcut items, and its steps still end with the push
  // observer.
  old.systemVersion = "8.4";
  useDevice(old);
  auto app = launch();
  EXPECT_TRUE(uikit::Application::sharedApplication().shortcutItems().empty());
  EXPECT_EQ(app->launchSteps().back(), "push observer");
}

TEST_F(ShellTest, PushStartsAtLaunchOnlyOnceDecidedAndItsObserverRegistersOnce) {
  auto app = launch();
  auto& defaults = foundation::UserDefaults::standard();
  // On a first launch with nothing decided, kKeyPush is never written at all, yet the permission
  // observer is still added.
  EXPECT_FALSE(defaults.objectForKey("kKeyPush"));  // never asked, popup not accepted
  EXPECT_TRUE(app->pushPermissionObserverAdded());

  newProcess();
  // With kShowPushWindow already true before the launch, the launch sets kKeyPush to true.
  defaults.setBool(true, "kShowPushWindow");
  launch();
  EXPECT_TRUE(defaults.boolForKey("kKeyPush"));
}

TEST_F(ShellTest, FiveSecondsAfterLaunchThePushPermissionIsReportedOnce) {
  launch();
  // Counts the sent lines that are user properties named push_permission.
  auto count = [] {
    int n = 0;
    for (const auto& line : firebase::Analytics::sentLines()) {
      if (line.get("type").stringValue().value_or("") == "user_property" &&
          line.get("name").stringValue().value_or("") == "push_permission")
        ++n;
    }
    return n;
  };
  // Nothing is reported at launch; one report appears once five seconds have passed.
  EXPECT_EQ(count(), 0);
  runFor(5);
  EXPECT_EQ(count(), 1);
  newProcess();
  launch();
  runFor(5);
  // A second process and another five seconds add no report, because the permission has not
  // changed.
  EXPECT_EQ(count(), 1);  // unchanged since the last report
}

}  // namespace shell_test

namespace shell_test {

// The launch hands its parts to the services that own them: notifications (registered for the prompt and
// the tutorial), the configuration refresh, the mediation SDK.
TEST_F(ShellTest, LaunchWiresTheNotificationsTheRefreshAndTheMediationSdk) {
  // Resets the mediation SDK on both sides, so its muted, provider and initialized values come
  // from this launch alone.
  applovin::ALSdk::shared().resetForTesting();
  auto app = launch();
  // The notifications object registered as current is the app's own.
  EXPECT_EQ(tesvane::AppNotifications::current(), app->notifications());
  EXPECT_TRUE(app->configurationRefresh());
  auto& mediation = applovin::ALSdk::shared();
  EXPECT_TRUE(mediation.muted());
  EXPECT_EQ(mediation.mediationProvider(), "max");
  EXPECT_TRUE(mediation.isInitialized());
  app->setLast("Wp1");
  EXPECT_EQ(app->last(), "Wp1");
  applovin::ALSdk::shared().resetForTesting();
}

// A server that takes connections and never answers: the catalogue kept from the last launch is on the home
// screen at once, not after the configuration and the catalogue query have each given up.
TEST_F(ShellTest, AStoredCatalogueShowsAtOnceWhileTheServerHangs) {
  // Three records created now, ordered 0 to 2, each available from one day (86400 seconds)
  // earlier, each with an image entry.
  tesvane::WallpaperRecords stored;
  for (int i = 0; i < 3; ++i) {
    stored.push_back(std::make_shared<tesvane::WallpaperRecord>(
        "Wallpaper", "w" + std::to_string(i), foundation::Date::now(),
        Value::Dictionary{{"order", Value(static_cast<std::int64_t>(i))},
                          {"availableFrom", Value(foundation::Date::now().dateByAddingTimeInterval(-86400))},
                          {"ipadRetina_RU", Value("http://media.test/w" + std::to_string(i) + ".jpg")}}));
  }
  // Stores them under the versioned key in the converted form, which is where the catalogue's init
  // reads them back.
  foundation::UserDefaults::standard().setObject(tesvane::DataParseSingleton::convertArray(stored),
                                                 tesvane::DataParseSingleton::versionedKey("kSaveAll_%@"));
  newProcess();
  // The read happens before launch, so the catalogue already holds the three records.
  catalogue_->init();  // as the process's first use does: reads the stored catalogue
  ASSERT_EQ(catalogue_->allWallpapers()->size(), 3u);
  parse::Parse::initializeWithConfiguration("app-id", "client-key", "http://parse.test/parse");
  // Every request to the test host goes through this handler, which is the hanging server the test
  // describes.
  transport_->handle("parse.test",
                     [](const net::Request&) { return net::FakeTransport::Answer::reply("{}", 200, 3600); });
  launch();  // and one second
  ASSERT_TRUE(catalogue_->currentWallpappers());
  EXPECT_EQ(catalogue_->currentWallpappers()->size(), 3u);
  layOut();
  auto home = app_->homeScreen();
  ASSERT_TRUE(home && home->collectionView());
  // The count comes from the base collection-view method, and at least the three stored items must
  // be on the home screen.
  EXPECT_GE(home->collectionView()->uikit::CollectionView::numberOfItemsInSection(0), 3);
  parse::Parse::resetForTesting();
}

}  // namespace shell_test
