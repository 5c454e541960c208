#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/DemoListViewController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/Window.h"
#include "support/VirtualClockTest.h"

using tesvane::host::DemoListViewController;
using List = DemoListViewController::List;

// The demo screen on an iPhone X without a server: 14 rows fit on a page.
class DemoListTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    uikit::Application::sharedApplication().resetForTesting();
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
    window = std::make_shared<uikit::Window>(uikit::Rect(0, 0, 375, 812));
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    std::vector<std::string> rows;
    for (int i = 1; i <= 30; ++i)
      rows.push_back(DemoListViewController::rowText(i, "Wp" + std::to_string(i), "still"));
    controller->setRows(rows);
  }
  void TearDown() override {
    uikit::TouchDispatcher::shared().reset();
    uikit::Application::sharedApplication().resetForTesting();
    VirtualClockTest::TearDown();
  }
  std::string text(const std::string& id) {
    auto label = std::dynamic_pointer_cast<uikit::Label>(window->viewWithAccessibilityIdentifier(id));
    return label ? label->text() : "(none)";
  }
  void swipe(uikit::SwipeDirection d) {
    ASSERT_TRUE(
        uikit::TouchDispatcher::shared().swipe(window->viewWithAccessibilityIdentifier("wallpaperTable"), d));
    runFor(1);
  }

  std::shared_ptr<DemoListViewController> controller = std::make_shared<DemoListViewController>();
  std::shared_ptr<uikit::Window> window;
};

TEST_F(DemoListTest, PagesOfRowsTurnWithVerticalSwipes) {
  EXPECT_EQ(controller->rowsPerPage(), 14);
  EXPECT_EQ(text("pageLabel"), "rows 1-14 of 30");
  swipe(uikit::SwipeDirection::up);
  swipe(uikit::SwipeDirection::up);
  EXPECT_EQ(text("pageLabel"), "rows 29-30 of 30");
  swipe(uikit::SwipeDirection::up);  // the last page stays
  EXPECT_EQ(controller->page(), 2);
  auto table = window->viewWithAccessibilityIdentifier("wallpaperTable");
  ASSERT_EQ(table->subviews().size(), 2u);
  EXPECT_EQ(std::dynamic_pointer_cast<uikit::Label>(table->subviews().front())->text(), "29. Wp29 (still)");
  swipe(uikit::SwipeDirection::down);
  EXPECT_EQ(text("pageLabel"), "rows 15-28 of 30");
}

TEST_F(DemoListTest, TabsAndSideSwipesSwitchTheList) {
  EXPECT_EQ(text("listTitle"), "New: 30 wallpapers");
  swipe(uikit::SwipeDirection::left);
  EXPECT_EQ(controller->list(), List::All);
  EXPECT_EQ(text("listTitle"), "All: 30 wallpapers");
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap(window->viewWithAccessibilityIdentifier("newTab")));
  runFor(1);
  EXPECT_EQ(controller->list(), List::New);
  swipe(uikit::SwipeDirection::right);
  EXPECT_EQ(controller->list(), List::New);
}

TEST_F(DemoListTest, AnEmptyListSaysSo) {
  controller->setRows({});
  EXPECT_EQ(text("status"), "No wallpapers in this list");
  EXPECT_FALSE(window->viewWithAccessibilityIdentifier("status")->isHidden());
  EXPECT_EQ(text("pageLabel"), "");
}
