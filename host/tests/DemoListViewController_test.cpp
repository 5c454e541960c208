/*
 * Tests DemoListViewController on a virtual clock. Each test starts from a fresh application and
 * the default device profile, with a 375x812 key window rooted at the controller and 30 rows.
 * Helpers find views by accessibility identifier, drive swipes through the shared TouchDispatcher,
 * and then run the clock for one second before checking.
 */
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

// The demo screen on an iPhone X without a server, with 30 rows.
class DemoListTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    // The application is reset before the device profile is applied and the window is built, so no
    // earlier test's key window is left over.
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
    // Clearing the dispatcher keeps touches from one test out of the next.
    uikit::TouchDispatcher::shared().reset();
    uikit::Application::sharedApplication().resetForTesting();
    VirtualClockTest::TearDown();
  }
  std::string text(const std::string& id) {
    auto label = std::dynamic_pointer_cast<uikit::Label>(window->viewWithAccessibilityIdentifier(id));
    // Answers "(none)" when the identifier is missing or is not a label, so a failed expectation
    // shows that text instead of dereferencing null.
    return label ? label->text() : "(none)";
  }
  void swipe(uikit::SwipeDirection d, const std::string& on = "wallpaperTable") {
    ASSERT_TRUE(uikit::TouchDispatcher::shared().swipe(window->viewWithAccessibilityIdentifier(on), d));
    runFor(1);
  }

  // Created when the fixture is constructed, before SetUp runs, so the window roots the same
  // object the tests inspect.
  std::shared_ptr<DemoListViewController> controller = std::make_shared<DemoListViewController>();
  std::shared_ptr<uikit::Window> window;
};

TEST_F(DemoListTest, TheTableShowsTheRowsThatFitAndScrolls) {
  auto table =
      std::dynamic_pointer_cast<uikit::TableView>(window->viewWithAccessibilityIdentifier("wallpaperTable"));
  ASSERT_TRUE(table);
  auto visible = table->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(visible.front().row, 0);
  // rowText(1, "Wp1", "still") gives "1. Wp1 (still)".
  EXPECT_EQ(table->cellForRowAtIndexPath(visible.front())->textLabel()->text(), "1. Wp1 (still)");
  swipe(uikit::SwipeDirection::up);
  EXPECT_GT(table->indexPathsForVisibleRows().front().row, 0);
  EXPECT_EQ(controller->list(), List::New);
}

TEST_F(DemoListTest, TabsAndSideSwipesSwitchTheList) {
  EXPECT_EQ(text("listTitle"), "New: 30 wallpapers");
  swipe(uikit::SwipeDirection::left, "listTitle");
  EXPECT_EQ(controller->list(), List::All);
  EXPECT_EQ(text("listTitle"), "All: 30 wallpapers");
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap(window->viewWithAccessibilityIdentifier("newTab")));
  runFor(1);
  EXPECT_EQ(controller->list(), List::New);
  // A right swipe while already on New leaves the list on New.
  swipe(uikit::SwipeDirection::right, "listTitle");
  EXPECT_EQ(controller->list(), List::New);
}

TEST_F(DemoListTest, AnEmptyListSaysSo) {
  // setRows replaces the 30 rows, and an empty list shows the status label.
  controller->setRows({});
  EXPECT_EQ(text("status"), "No wallpapers in this list");
  EXPECT_FALSE(window->viewWithAccessibilityIdentifier("status")->isHidden());
}
