#include "ShellFixture.h"

#include "app/CustomIIViewDeckController.h"
#include "app/CustomNavigationController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/Window.h"
#include "support/ScopedStoryboardController.h"
#include "watch/WatchPhoneManager.h"

namespace shell_test {

namespace {
int closeNotifications() {
  static int count = 0;
  static auto token = foundation::NotificationCenter::defaultCenter().addObserverForName(
      "kCloseMenuNotification", foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Posting, [](const foundation::Notification&) { ++count; });
  return count;
}
}  // namespace

TEST_F(ShellTest, TheWindowHoldsTheDrawerWithTheHomeScreenInTheCentreStack) {
  struct Case {
    bool iPad;
    double width;
  };
  for (const auto& c : {Case{false, 250}, Case{true, 315}}) {
    newProcess();
    uikit::DeviceProfile profile;
    if (c.iPad) {
      profile.idiom = uikit::UserInterfaceIdiom::pad;
      profile.screenSize = {768, 1024};
    }
    useDevice(profile);
    auto app = launch();
    auto deck =
        std::dynamic_pointer_cast<tesvane::CustomIIViewDeckController>(app->window()->rootViewController());
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck, app->viewDeckController());
    auto center = std::dynamic_pointer_cast<tesvane::CustomNavigationController>(deck->centerController());
    ASSERT_TRUE(center);
    EXPECT_TRUE(center->isNavigationBarHidden());
    EXPECT_TRUE(center->transitionOptions().isEnabled);
    ASSERT_EQ(center->viewControllers().size(), 1u);
    EXPECT_EQ(center->viewControllers().front(), app->homeScreen());
    EXPECT_EQ(deck->leftController(), app->tabbar());
    EXPECT_DOUBLE_EQ(deck->leftWidth(), c.width);
    EXPECT_TRUE(deck->prefersStatusBarHidden());
    EXPECT_EQ(deck->dimmingView()->backgroundColor(), uikit::Color(0, 0, 0, 0.35));
  }
}

TEST_F(ShellTest, TheSideMenuComesFromTheMainStoryboardWhenPackaged) {
  auto app = launch();
  EXPECT_EQ(app->tabbar()->className(), "TabBarController");
  auto menu = std::make_shared<uikit::ViewController>();
  testing_support::ScopedStoryboardController packaged("Main", "leftMenu", [menu] { return menu; });
  app->loadApp();  // a rebuild replaces every part of the tree
  EXPECT_EQ(app->tabbar(), menu);
  EXPECT_EQ(app->viewDeckController()->leftController(), menu);
}

TEST_F(ShellTest, VisibleViewControllerFollowsWhatIsPresented) {
  auto app = launch();
  auto root = app->window()->rootViewController();
  EXPECT_EQ(tesvane::AppDelegate::visibleViewController(root), root);
  auto top = std::make_shared<uikit::ViewController>();
  auto navigation = std::make_shared<uikit::NavigationController>(top);
  root->presentViewController(navigation, false);
  runUntilIdle();
  EXPECT_EQ(tesvane::AppDelegate::visibleViewController(root), top);
  navigation->dismissViewControllerAnimated(false);
  runUntilIdle();
  auto sheet = std::make_shared<uikit::ViewController>();
  auto over = std::make_shared<uikit::ViewController>();
  root->presentViewController(sheet, false);
  runUntilIdle();
  sheet->presentViewController(over, false);
  runUntilIdle();
  EXPECT_EQ(tesvane::AppDelegate::visibleViewController(root), over);
}

TEST_F(ShellTest, TheMenuOpensAndEveryCloseAfterTheFirstOpeningPostsOnce) {
  auto app = launch();
  layOut();
  auto home = app->homeScreen();
  auto deck = app->viewDeckController();
  const int before = closeNotifications();

  deck->openSide(uikit::ViewDeckSide::left, false);
  deck->closeSide(false);
  runFor(1);
  EXPECT_EQ(closeNotifications(), before);  // not yet the drawer's delegate

  home->openLeftMenu();
  runFor(1);
  EXPECT_TRUE(tesvane::BasicWallpapperViewController::leftMenuOpen());
  EXPECT_TRUE(deck->isSideOpen(uikit::ViewDeckSide::left));
  EXPECT_DOUBLE_EQ(home->leftMenuButton()->alpha(), 0);
  EXPECT_DOUBLE_EQ(home->xMenuConstraint()->constant(), 13 + 300 * 375.0 / 414);
  ASSERT_TRUE(home->shortcutStack());  // the Rate and Menu buttons beside the open menu

  EXPECT_TRUE(deck->tapDimming());
  runFor(1);
  EXPECT_EQ(closeNotifications(), before + 1);
  EXPECT_FALSE(tesvane::BasicWallpapperViewController::leftMenuOpen());
  EXPECT_DOUBLE_EQ(home->xMenuConstraint()->constant(), 13);
  EXPECT_DOUBLE_EQ(home->leftMenuButton()->alpha(), 1);

  home->openLeftMenu();
  runFor(1);
  home->closeAll();
  runFor(1);
  EXPECT_EQ(closeNotifications(), before + 2);
}

TEST_F(ShellTest, TheWatchLinkStartsOncePerProcess) {
  launch();
  EXPECT_TRUE(tesvane::WatchPhoneManager::shared()->started());
  const int starts = tesvane::WatchPhoneManager::shared()->startCount();
  auto second = std::make_shared<tesvane::BasicWallpapperViewController>();
  second->view();
  EXPECT_EQ(tesvane::WatchPhoneManager::shared()->startCount(), starts);
}

}  // namespace shell_test
