/*
 * Tests for the Application singleton with a delegate that records each callback as a string. They
 * cover which URLs canOpenURL accepts, asynchronous openURL answers, and the order of lifecycle,
 * URL and quick-action callbacks as the app moves between background and foreground. They also
 * check how a device rotation reshapes the screen, window and safe area and posts one
 * notification. The fixture installs a fresh RecordingDelegate before each test, so each log
 * starts empty.
 */
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Screen.h"

using namespace uikit;

namespace {

// Appends one entry per delegate call, so a test can compare the whole sequence at once; URL and
// quick-action entries carry their arguments.
class RecordingDelegate : public ApplicationDelegate {
 public:
  std::vector<std::string> log;
  bool didFinishLaunchingWithOptions(const foundation::Value&) override {
    log.push_back("launch");
    return true;
  }
  bool openURL(const std::string& url, const foundation::Value&) override {
    log.push_back("open " + url);
    return true;
  }
  void performActionForShortcutItem(const ShortcutItem& item, std::function<void(bool)> done) override {
    log.push_back("quick " + item.type + " " + item.localizedTitle);
    // Calls the completion only when one is given, and always reports success.
    if (done) done(true);
  }
  void willResignActive() override { log.push_back("resign"); }
  void didEnterBackground() override { log.push_back("background"); }
  void willEnterForeground() override { log.push_back("foreground"); }
  void didBecomeActive() override { log.push_back("active"); }
};

class ApplicationTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    delegate = std::make_shared<RecordingDelegate>();
    Application::sharedApplication().setDelegate(delegate);
  }
  std::shared_ptr<RecordingDelegate> delegate;
};

struct UrlCase {
  const char* url;
  bool openable;
};

class CanOpenTest : public ApplicationTest, public ::testing::WithParamInterface<UrlCase> {};

// Installed schemes come from two places, a device profile and installApp, and both count.
TEST_P(CanOpenTest, WebSettingsAndInstalledAppsOnly) {
  DeviceProfile profile;
  profile.installedAppSchemes = {"instagram"};
  Device::currentDevice().applyProfile(profile);
  Application::sharedApplication().installApp("fb");
  EXPECT_EQ(Application::sharedApplication().canOpenURL(GetParam().url), GetParam().openable);
}

// Web schemes pass whatever their case, and so does the settings scheme; any other scheme passes
// only when it is installed, and text without a scheme never does.
INSTANTIATE_TEST_SUITE_P(Urls, CanOpenTest,
                         ::testing::Values(UrlCase{"https://example.com", true},
                                           UrlCase{"HTTP://example.com", true},
                                           UrlCase{"app-settings:", true}, UrlCase{"instagram://app", true},
                                           UrlCase{"fb://profile", true}, UrlCase{"twitter://post", false},
                                           UrlCase{"no scheme here", false}));

TEST_F(ApplicationTest, OpenURLIsRecordedAndAnsweredOnMain) {
  std::vector<bool> answers;
  // Both requests are recorded in order even when one cannot open; the answers arrive only once
  // the main queue runs, false for the uninstalled scheme and true for the web URL.
  Application::sharedApplication().openURL("twitter://x", {}, [&](bool ok) { answers.push_back(ok); });
  Application::sharedApplication().openURL("https://x", {}, [&](bool ok) { answers.push_back(ok); });
  EXPECT_TRUE(answers.empty());
  runUntilIdle();
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(Application::sharedApplication().openedURLs(),
            (std::vector<std::string>{"twitter://x", "https://x"}));
}

TEST_F(ApplicationTest, UrlsAndQuickActionsFromTheBackgroundArriveBeforeActive) {
  auto& app = Application::sharedApplication();
  app.setShortcutItems({ShortcutItem{"favorites", "Favourites", "", "star", foundation::Value()}});
  // Each URL or quick action that arrives in the background first brings the app to the
  // foreground, is then delivered, and then the app activates. Continuing an activity shows only
  // as resign then active, because the delegate records nothing for it.
  app.launch();
  app.background();
  app.openUrl("tesvane://wallpaper/1");
  app.background();
  app.quickAction("favorites");
  app.openUrl("tesvane://again");  // over the running app: resign-active and back, no background
  app.continueActivity(UserActivity{});
  EXPECT_EQ(delegate->log,
            (std::vector<std::string>{"launch", "active", "resign", "background", "foreground",
                                      "open tesvane://wallpaper/1", "active", "resign", "background",
                                      "foreground", "quick favorites Favourites", "active", "resign",
                                      "open tesvane://again", "active", "resign", "active"}));
  EXPECT_EQ(app.applicationState(), ApplicationState::active);
}

TEST_F(ApplicationTest, RotationSwapsTheScreenAndTellsObservers) {
  auto window = show(std::make_shared<ViewController>());
  int notes = 0;
  auto token = foundation::NotificationCenter::defaultCenter().addObserverForName(
      Device::orientationDidChangeNotification, foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Posting, [&](const foundation::Notification&) { ++notes; });
  // Turning the device to landscape-left reports interface orientation landscape-right, makes the
  // screen, window and root view 812 by 375, puts the 44-point inset on the left edge, and posts
  // exactly one notification.
  Device::currentDevice().rotate(DeviceOrientation::landscapeLeft);
  EXPECT_EQ(Screen::mainScreen().bounds(), Rect(0, 0, 812, 375));
  EXPECT_EQ(Application::sharedApplication().statusBarOrientation(), InterfaceOrientation::landscapeRight);
  EXPECT_EQ(window->frame(), Rect(0, 0, 812, 375));
  EXPECT_EQ(window->rootViewController()->view()->frame(), Rect(0, 0, 812, 375));
  EXPECT_EQ(window->safeAreaInsets().left, 44);
  EXPECT_EQ(notes, 1);
}

}  // namespace
