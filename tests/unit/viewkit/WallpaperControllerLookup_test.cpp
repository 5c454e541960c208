/*
 * Tests the templated wallpaper-screen lookup and the dark-theme check, both parameterised by an
 * app delegate type and a screen base class. The fakes supply just the chain the templates follow:
 * the application's delegate, its viewDeckController, that container's centerController, a
 * navigation stack, and a screen derived from WallpaperScreen. install() wires a fresh delegate of
 * the expected type into the shared application. Each test checks which states yield the screen
 * and which yield nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/WallpaperControllerLookup.h"
#include "platform/uikit/NavigationController.h"
#include "tests/unit/viewkit/ViewKitFixture.h"

namespace {

// The shapes the lookup relies on: a delegate with a side-drawer container whose centre is a navigation
// stack, and the wallpaper screens' base class.
struct Container {
  std::shared_ptr<uikit::ViewController> center;
  std::shared_ptr<uikit::ViewController> centerController() const { return center; }
};
struct TheAppDelegate : uikit::ApplicationDelegate {
  std::shared_ptr<Container> deck;
  std::shared_ptr<Container> viewDeckController() const { return deck; }
};
// Same members as TheAppDelegate but a different type. A delegate not of the template's type
// yields no screen, even with a wallpaper stack behind it.
struct OtherDelegate : uikit::ApplicationDelegate {
  std::shared_ptr<Container> deck;
  std::shared_ptr<Container> viewDeckController() const { return deck; }
};
struct WallpaperScreen : uikit::ViewController {};
struct PagerScreen : WallpaperScreen {};

// Both wrappers fix the template arguments to this file's fakes.
auto lookup() { return tesvane::getWallpaperControllerOf<TheAppDelegate, WallpaperScreen>(); }
bool dark() { return tesvane::isDarkThemeOf<TheAppDelegate, WallpaperScreen>(); }

}  // namespace

class WallpaperControllerLookupTest : public viewkit_test::ViewKitTest {
 protected:
  // Each call replaces the application's delegate, so later calls in one test discard the earlier
  // setup.
  std::shared_ptr<TheAppDelegate> install(std::shared_ptr<uikit::ViewController> center) {
    auto delegate = std::make_shared<TheAppDelegate>();
    delegate->deck = std::make_shared<Container>();
    delegate->deck->center = std::move(center);
    uikit::Application::sharedApplication().setDelegate(delegate);
    return delegate;
  }
};

TEST_F(WallpaperControllerLookupTest, FindsTheTopScreenOfTheCentreStack) {
  auto pager = std::make_shared<PagerScreen>();
  auto navigation = std::make_shared<uikit::NavigationController>(pager);
  install(navigation);
  EXPECT_EQ(lookup(), pager);
  EXPECT_FALSE(dark());
}

TEST_F(WallpaperControllerLookupTest, NoneInEveryOtherState) {
  EXPECT_FALSE(lookup());  // no delegate

  auto other = std::make_shared<OtherDelegate>();
  other->deck = std::make_shared<Container>();
  other->deck->center = std::make_shared<uikit::NavigationController>(std::make_shared<WallpaperScreen>());
  uikit::Application::sharedApplication().setDelegate(other);
  EXPECT_FALSE(lookup());

  auto delegate = install(nullptr);
  // The delegate stays installed but now has no container to reach through.
  delegate->deck = nullptr;  // the window is not built yet
  EXPECT_FALSE(lookup());

  install(std::make_shared<WallpaperScreen>());  // centre is not a navigation stack
  EXPECT_FALSE(lookup());

  auto navigation = std::make_shared<uikit::NavigationController>(std::make_shared<WallpaperScreen>());
  install(navigation);
  // runUntilIdle lets any work queued by the push run, leaving the plain controller on top before
  // the lookup.
  navigation->pushViewController(std::make_shared<uikit::ViewController>(), false);
  runUntilIdle();
  EXPECT_FALSE(lookup());  // another screen pushed over the wallpapers
  EXPECT_FALSE(dark());
}

TEST_F(WallpaperControllerLookupTest, DarkThemeFromSystem12OnWithTheScreensStyle) {
  struct Case {
    const char* system;
    bool darkStyle, expected;
  };
  // Dark theme needs both a system of 12.0 or later and the device's dark style. 11.4 with dark
  // style gives false, and so does 14.4 without it.
  const Case cases[] = {
      {"14.4", true, true}, {"12.0", true, true}, {"11.4", true, false}, {"14.4", false, false}};
  for (const auto& c : cases) {
    uikit::DeviceProfile profile;
    profile.systemVersion = c.system;
    profile.darkStyle = c.darkStyle;
    useDevice(profile);
    auto screen = std::make_shared<WallpaperScreen>();
    install(std::make_shared<uikit::NavigationController>(screen));
    // Accessing view() loads the screen's view before dark() is asked.
    screen->view();
    EXPECT_EQ(dark(), c.expected) << c.system << " dark " << c.darkStyle;
  }
}
