#include "ShellFixture.h"

#include "catalogue/DispatchQueue+Once.h"
#include "firstrun/FirstRunFlow.h"
#include "firstrun/TutorialView.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Config.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"
#include "viewkit/SplashWindow.h"

namespace shell_test {

// What a list notification did to the home screen.
struct Outcome {
  bool refilled;
  bool deepLinkChecked;
  bool isAppOpenAfter;
};

class ListNotificationTest : public ShellTest {
 protected:
  std::shared_ptr<tesvane::BasicWallpapperViewController> home() { return app_->homeScreen(); }

  // Puts the screen in a state (something visible or not, back from the background or not), switches the
  // catalogue's list and posts one notification.
  Outcome post(bool visible, bool isAppOpen, bool toTop) {
    auto list = home()->collectionView();
    list->updateArray(visible ? setCurrentList(3, "shown") : std::make_shared<tesvane::WallpaperRecords>());
    layOut();
    EXPECT_EQ(static_cast<bool>(list->returnVisiblePFObject()), visible);
    home()->setIsAppOpen(isAppOpen);
    auto next = setCurrentList(4, "next");
    const int checks = deepLinkChecks_;
    postImagesLoaded(toTop);
    return {list->array() && list->array()->size() == next->size() && (*list->array())[0] == (*next)[0],
            deepLinkChecks_ > checks, home()->isAppOpen()};
  }
};

TEST_F(ListNotificationTest, TheFirstNotificationFillsAndChecksForALinkWhateverItsObject) {
  for (bool toTop : {false, true}) {
    newProcess();
    // A later run with consent answered: the first-run flow ends the start screen by itself.
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setInteger(tesvane::FirstRunFlow::kConsentAllowed, "kConsentGDRP");
    defaults.setBool(true, "kShowTutorial");
    launch();
    // The launch's own catalogue load (from the cache here) was the process's first notification.
    tesvane::DispatchQueue::resetOnceTokensForTesting();
    auto list = setCurrentList(5);
    const int checks = deepLinkChecks_;
    postImagesLoaded(toTop);
    ASSERT_TRUE(home()->collectionView()->array());
    EXPECT_EQ(home()->collectionView()->array()->size(), list->size());
    EXPECT_EQ(deepLinkChecks_, checks + 1);
    runFor(5);
    EXPECT_DOUBLE_EQ(home()->backgroundImageView()->alpha(), 0);  // the start screen ended
  }
}

TEST_F(ListNotificationTest, LaterNotificationsFollowTheRules) {
  struct Case {
    const char* name;
    bool visible, isAppOpen, toTop;
    Outcome expected;
  };
  const Case cases[] = {
      {"no switch while a wallpaper shows", true, false, false, {false, true, false}},
      {"a switch while a wallpaper shows", true, false, true, {true, true, false}},
      {"back from the background, no switch: swallowed", true, true, false, {false, false, false}},
      // A quick action chosen from the background switches the list: it is not swallowed.
      {"back from the background with a switch", true, true, true, {true, true, false}},
      {"nothing visible refills whatever the object", false, false, false, {true, false, false}},
      {"nothing visible after the background keeps the flag", false, true, false, {true, false, true}},
  };
  launch();
  setCurrentList(1);
  postImagesLoaded(true);  // the first fill of the process
  for (const auto& c : cases) {
    auto got = post(c.visible, c.isAppOpen, c.toTop);
    EXPECT_EQ(got.refilled, c.expected.refilled) << c.name;
    EXPECT_EQ(got.deepLinkChecked, c.expected.deepLinkChecked) << c.name;
    EXPECT_EQ(got.isAppOpenAfter, c.expected.isAppOpenAfter) << c.name;
  }
}

TEST_F(ListNotificationTest, ARotationKeepsThePage) {
  launch();
  setCurrentList(6);
  postImagesLoaded(true);
  layOut();
  auto list = home()->collectionView();
  list->setContentOffset({3 * 375.0, 0}, false);
  uikit::DeviceProfile landscape;
  landscape.screenSize = {812, 375};
  useDevice(landscape);
  home()->rotation();
  EXPECT_DOUBLE_EQ(list->contentOffset().x, 3 * 812.0);
}

TEST_F(ListNotificationTest, IndexMappingSkipsEverySeventhCell) {
  const std::pair<int, int> cases[] = {{6, 6}, {7, 6}, {13, 12}, {14, 12}, {20, 18}};
  for (auto [idx, expected] : cases)
    EXPECT_EQ(tesvane::BasicWallpapperViewController::indxWAWithIdx(idx), expected);
}

TEST_F(ListNotificationTest, APopupRequestWhileOneStandsIsDropped) {
  launch();
  auto screen = home();
  auto marker = std::make_shared<uikit::View>();
  marker->setTag(789);
  screen->view()->addSubview(marker);
  bool called = false;
  screen->createSplash("NewVersion", [&](std::int64_t) { called = true; });
  runFor(1);
  EXPECT_EQ(screen->view()->subviews().back(), marker);
  EXPECT_FALSE(called);
}

}  // namespace shell_test

namespace shell_test {

TEST_F(ListNotificationTest, TheNewVersionPopupWaitsForTheStoresAnswer) {
  parse::Config::setCurrentForTesting({{"showNewVersionWindow", foundation::Value(true)}});
  foundation::Bundle::main().setInfoValue("AppStoreLookupURL", foundation::Value("http://store.test/lookup"));
  transport_->answer("store.test/lookup",
                     net::FakeTransport::Answer::reply(R"({"resultCount":1,"results":[{"version":"99.0",)"
                                                       R"("trackId":1440000001}]})"));
  app_ = std::make_shared<tesvane::AppDelegate>();
  auto& application = uikit::Application::sharedApplication();
  application.setDelegate(app_);
  application.launch();
  // The screen is up before the store has answered: the look-up does not hold the launch.
  ASSERT_TRUE(home());
  EXPECT_FALSE(home()->view()->viewWithTag(789));
  runFor(2);
  auto popup = std::dynamic_pointer_cast<tesvane::SplashWindow>(home()->view()->viewWithTag(789));
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->accessibilityIdentifier(), "popupNewVersion");
}

}  // namespace shell_test

namespace shell_test {

// The first run's checks on a home screen in the drawer's centre.
class FirstRunTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    consent::ConsentInformation::sharedInstance().resetForTesting();
    auto& defaults = foundation::UserDefaults::standard();
    defaults.removeObjectForKey("kConsentGDRP");
    defaults.removeObjectForKey("kShowTutorial");
  }
  void TearDown() override {
    ShellTest::TearDown();
    consent::ConsentInformation::sharedInstance().resetForTesting();
  }
  static long consentRequests() {
    long n = 0;
    for (const auto& line : consent::ConsentInformation::sharedInstance().log())
      n += line.rfind("update", 0) == 0;
    return n;
  }
};

// The pager's view load asks the consent service once; every list notification asks once more.
TEST_F(FirstRunTest, OneHomeScreenLoadAsksForConsentOnce) {
  consent::ConsentInformation::sharedInstance().setRegion(consent::ConsentRegion::eea);
  long notifications = 0;
  auto token = foundation::NotificationCenter::defaultCenter().addObserverForName(
      tesvane::kImagesLoadedNotification, foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Posting,
      [&](const foundation::Notification&) { ++notifications; });
  launch();
  ASSERT_TRUE(app_->homeScreen());
  EXPECT_EQ(consentRequests(), 1 + notifications);
  foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

// The tutorial covers the home screen itself, inside the drawer's centre, not the whole drawer.
TEST_F(FirstRunTest, TheTutorialLiesOverTheHomeScreensOwnView) {
  foundation::UserDefaults::standard().setInteger(tesvane::FirstRunFlow::kConsentAllowed, "kConsentGDRP");
  launch();
  auto home = app_->homeScreen();
  ASSERT_TRUE(home);
  auto tutorial = tutorialOnScreen();
  ASSERT_TRUE(tutorial);
  EXPECT_EQ(tutorial->superview().get(), home->view().get()) << "the tutorial is not over the home screen";
  EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey("kShowTutorial"));
}

}  // namespace shell_test
