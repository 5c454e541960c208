/*
 * Tests how the launch builds the window's controller tree. The root is a drawer with the home
 * screen alone in its centre navigation stack and the tab bar as its left menu. The menu is 250
 * points wide on phones and 315 on iPads. Other tests check that every side-menu page fits that
 * width, and that a packaged storyboard menu replaces the built one. They also cover how
 * visibleViewController walks presented and navigation controllers, and which menu closes post
 * kCloseMenuNotification. The closeNotifications counter is process-wide and only grows, so tests
 * compare it with a baseline read before acting.
 */
#include "ShellFixture.h"

#include "app/CustomIIViewDeckController.h"
#include "app/CustomNavigationController.h"
#include "catalogue/DefaultsKeys.h"
#include "menu/InfoViewController.h"
#include "menu/TabBarController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/Window.h"
#include "support/ScopedStoryboardController.h"
#include "watch/WatchPhoneManager.h"

namespace shell_test {

namespace {
// The observer is registered on the first call and kept for the whole process, so only closes
// posted after that first call are counted.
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
  // Menu widths: 250 on a default phone, 315 on a 768 by 1024 iPad.
  for (const auto& c : {Case{false, 250}, Case{true, 315}}) {
    // A fresh process per device, so the launch reads the new profile.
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
    // The dimming view is black at 35% opacity.
    EXPECT_EQ(deck->dimmingView()->backgroundColor(), uikit::Color(0, 0, 0, 0.35));
  }
}

namespace {
// Where a view of the menu reaches past the menu's sides, in the menu's own coordinates; empty when it fits.
void collectOverflow(const std::shared_ptr<uikit::View>& view, const std::shared_ptr<uikit::View>& menu,
                     double width, const std::string& path, std::vector<std::string>& out) {
  // A hidden view is skipped along with its whole subtree, since it cannot overflow on screen.
  if (view->isHidden()) return;
  // Converting into the menu's coordinates folds in every ancestor's offset, so a nested cell is
  // measured where it really sits.
  const uikit::Rect r = view->convertRectToView(view->bounds(), menu);
  const std::string here =
      path + "/" + view->className() +
      (view->accessibilityIdentifier().empty() ? "" : "#" + view->accessibilityIdentifier());
  // The slack absorbs rounding: at width 250, a maxX of 250.005 passes and 250.02 is reported.
  constexpr double kSlack = 0.01;
  if (r.minX() < -kSlack || r.maxX() > width + kSlack) {
    out.push_back(here + " spans " + std::to_string(r.minX()) + " to " + std::to_string(r.maxX()));
  }
  // Children are walked even when their parent overflowed, so every offending view gets its own
  // line.
  for (const auto& child : view->subviews()) collectOverflow(child, menu, width, here, out);
}
}  // namespace

// Each page of the side menu lays out at the menu's width, whatever it holds: tables and their cells, the
// cache picker, the About page's web view and its navigation bar, the shared blur.
TEST_F(ShellTest, EveryScreenOfTheSideMenuFitsTheMenu) {
  enum class Screen { categories, settings, info, about };
  struct Device {
    const char* name;
    bool iPad;
    uikit::Size size;
    double menuWidth;
  };
  const Device devices[] = {{"iPhone", false, {375, 812}, 250}, {"iPad", true, {768, 1024}, 315}};
  const std::pair<Screen, const char*> screens[] = {{Screen::categories, "Categories"},
                                                    {Screen::settings, "Settings"},
                                                    {Screen::info, "Info"},
                                                    {Screen::about, "About"}};
  for (const auto& device : devices) {
    for (const auto& [screen, screenName] : screens) {
      SCOPED_TRACE(std::string(device.name) + ", " + screenName);
      newProcess();
      uikit::DeviceProfile profile;
      profile.screenSize = device.size;
      if (device.iPad) profile.idiom = uikit::UserInterfaceIdiom::pad;
      useDevice(profile);
      // Memory management on: the cache picker's row is open.
      foundation::UserDefaults::standard().setBool(true, tesvane::defaultskeys::kMemoryManagement);
      auto app = launch();
      layOut();
      app->homeScreen()->openLeftMenu();
      runFor(1);
      auto tabs = std::dynamic_pointer_cast<tesvane::TabBarController>(app->tabbar());
      ASSERT_TRUE(tabs);
      // Categories stay on the tab shown at launch; Info and About both select the Info tab, and
      // About then opens its page.
      switch (screen) {
        case Screen::categories:
          break;
        case Screen::settings:
          tabs->setSelectedIndex(tesvane::TabBarController::kSettingsIndex);
          break;
        case Screen::info:
        case Screen::about:
          tabs->setSelectedIndex(tesvane::TabBarController::kInfoIndex);
          break;
      }
      runFor(1);
      if (screen == Screen::about) {
        auto navigation =
            std::dynamic_pointer_cast<uikit::NavigationController>(tabs->selectedViewController());
        ASSERT_TRUE(navigation);
        auto info = std::dynamic_pointer_cast<tesvane::InfoViewController>(navigation->topViewController());
        ASSERT_TRUE(info);
        // Row {0, 2} of the Info table opens the About page, whose navigation bar must then be
        // visible.
        ASSERT_TRUE(info->table()->tapRow({0, 2}));
        runFor(1);
        ASSERT_TRUE(navigation->view()->viewWithAccessibilityIdentifier("about.page"));
        ASSERT_FALSE(navigation->isNavigationBarHidden());
      }
      if (screen == Screen::settings) {
        ASSERT_TRUE(tabs->view()->viewWithAccessibilityIdentifier("settings.cacheLimit"));
      }
      if (screen == Screen::categories) {
        // With the top lists open under Popular.
        ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("menu.popular.arrow"));
        runFor(1);
        ASSERT_TRUE(tabs->view()->viewWithAccessibilityIdentifier("menu.top.9"));
      }
      // The window is laid out again after the tab change, so frames are final before they are
      // measured.
      app->window()->layoutIfNeeded();
      runFor(1);
      auto menu = tabs->view();
      // The menu must have the expected width itself; otherwise the overflow scan below would
      // measure against the wrong bounds.
      ASSERT_DOUBLE_EQ(menu->frame().width(), device.menuWidth);
      std::vector<std::string> overflow;
      collectOverflow(menu, menu, device.menuWidth, "", overflow);
      for (const auto& line : overflow) ADD_FAILURE() << line;
    }
  }
}

TEST_F(ShellTest, TheSideMenuComesFromTheMainStoryboardWhenPackaged) {
  auto app = launch();
  EXPECT_EQ(app->tabbar()->className(), "TabBarController");
  auto menu = std::make_shared<uikit::ViewController>();
  // While this object lives, the Main storyboard's "leftMenu" yields the menu created above.
  testing_support::ScopedStoryboardController packaged("Main", "leftMenu", [menu] { return menu; });
  app->loadApp();  // a rebuild replaces every part of the tree
  // The rebuild takes the storyboard's controller both as the tab bar and as the drawer's left
  // side.
  EXPECT_EQ(app->tabbar(), menu);
  EXPECT_EQ(app->viewDeckController()->leftController(), menu);
}

TEST_F(ShellTest, VisibleViewControllerFollowsWhatIsPresented) {
  auto app = launch();
  auto root = app->window()->rootViewController();
  // With nothing presented, the root itself is the visible controller.
  EXPECT_EQ(tesvane::AppDelegate::visibleViewController(root), root);
  auto top = std::make_shared<uikit::ViewController>();
  auto navigation = std::make_shared<uikit::NavigationController>(top);
  root->presentViewController(navigation, false);
  runUntilIdle();
  // A presented navigation controller resolves to its top controller, not to itself.
  EXPECT_EQ(tesvane::AppDelegate::visibleViewController(root), top);
  navigation->dismissViewControllerAnimated(false);
  runUntilIdle();
  auto sheet = std::make_shared<uikit::ViewController>();
  auto over = std::make_shared<uikit::ViewController>();
  root->presentViewController(sheet, false);
  runUntilIdle();
  sheet->presentViewController(over, false);
  runUntilIdle();
  // A chain of presentations resolves to its last link.
  EXPECT_EQ(tesvane::AppDelegate::visibleViewController(root), over);
}

TEST_F(ShellTest, TheMenuOpensAndEveryCloseAfterTheFirstOpeningPostsOnce) {
  auto app = launch();
  layOut();
  auto home = app->homeScreen();
  auto deck = app->viewDeckController();
  const int before = closeNotifications();

  // Opening and closing the drawer directly, before the home screen has ever opened the menu,
  // posts no close notification.
  deck->openSide(uikit::ViewDeckSide::left, false);
  deck->closeSide(false);
  runFor(1);
  EXPECT_EQ(closeNotifications(), before);  // not yet the drawer's delegate

  home->openLeftMenu();
  runFor(1);
  EXPECT_TRUE(tesvane::BasicWallpapperViewController::leftMenuOpen());
  EXPECT_TRUE(deck->isSideOpen(uikit::ViewDeckSide::left));
  EXPECT_DOUBLE_EQ(home->leftMenuButton()->alpha(), 0);
  // On a 375-point screen: 13 + 300 × 375 / 414 ≈ 13 + 271.74 = 284.74.
  EXPECT_DOUBLE_EQ(home->xMenuConstraint()->constant(), 13 + 300 * 375.0 / 414);
  ASSERT_TRUE(home->shortcutStack());  // the Rate and Menu buttons beside the open menu

  // Tapping the dimming view closes the menu and posts once; the button's constraint returns to
  // 13.
  EXPECT_TRUE(deck->tapDimming());
  runFor(1);
  EXPECT_EQ(closeNotifications(), before + 1);
  EXPECT_FALSE(tesvane::BasicWallpapperViewController::leftMenuOpen());
  EXPECT_DOUBLE_EQ(home->xMenuConstraint()->constant(), 13);
  EXPECT_DOUBLE_EQ(home->leftMenuButton()->alpha(), 1);

  home->openLeftMenu();
  runFor(1);
  // closeAll is the second path that posts, which brings the count to two after the baseline.
  home->closeAll();
  runFor(1);
  EXPECT_EQ(closeNotifications(), before + 2);
}

TEST_F(ShellTest, TheWatchLinkStartsOncePerProcess) {
  launch();
  EXPECT_TRUE(tesvane::WatchPhoneManager::shared()->started());
  const int starts = tesvane::WatchPhoneManager::shared()->startCount();
  // Loading a second home screen's view must not start the watch link again, so the start count
  // stays the same.
  auto second = std::make_shared<tesvane::BasicWallpapperViewController>();
  second->view();
  EXPECT_EQ(tesvane::WatchPhoneManager::shared()->startCount(), starts);
}

}  // namespace shell_test
