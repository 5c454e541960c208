/*
 * Drives the widget the way its own executable runs it, with no server configured. Before each
 * test the fixture resets the Parse, user-defaults and application singletons and applies a
 * default device profile; after it, it resets them again. The fixture's driver uses the widget's
 * command set and collects its output and error lines into `out` and `err`. The test launches the
 * widget host delegate, runs driver commands against the widget, and checks both the console and
 * the driver's lines. It ends with a plain app window, where every widget command must fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "extensions/widget/TodayViewController.h"
#include "host/Driver.h"
#include "host/WidgetHostDelegate.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Parse.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Window.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

// The widget as its executable runs it, without a server: nothing to show, but every widget command works.
class WidgetDriverTest : public testing_support::VirtualClockTest {
 protected:
  // The base fixture is set up first, so the virtual clock exists before the singletons are reset.
  void SetUp() override {
    VirtualClockTest::SetUp();
    parse::Parse::resetForTesting();
    foundation::UserDefaults::resetForTesting();
    uikit::Application::sharedApplication().resetForTesting();
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
  }
  // Teardown runs in the reverse order of setup, so the base fixture comes down last.
  void TearDown() override {
    uikit::Application::sharedApplication().resetForTesting();
    foundation::UserDefaults::resetForTesting();
    VirtualClockTest::TearDown();
  }
  // Members are built in declaration order, so this temporary home exists before the driver below
  // is constructed.
  testing_support::TempHome home_{"com.tesvane.app.widget"};
  std::vector<std::string> out, err;
  // Results go to `out` and errors to `err`, so the tests can read `out.front()` for a command's
  // first line and `out.back()`/`err.back()` for its latest.
  tesvane::host::Driver driver{[this](const std::string& l) { out.push_back(l); },
                               [this](const std::string& l) { err.push_back(l); },
                               std::make_shared<tesvane::host::WidgetDriverCommands>()};
};

TEST_F(WidgetDriverTest, TheWidgetHostShowsTheSlotsAndTheDriverReachesTheWidget) {
  foundation::ConsoleCapture console;
  auto delegate = std::make_shared<tesvane::host::WidgetHostDelegate>();
  auto& app = uikit::Application::sharedApplication();
  app.setDelegate(delegate);
  app.launch();
  // Lets the launch's queued work finish on the virtual clock, so `widget()` returns the view
  // controller the launch created.
  runUntilIdle();
  auto widget = delegate->widget();
  ASSERT_TRUE(widget);
  // The host's first report is compact: the slots show at once.
  EXPECT_EQ(widget->img1()->alpha(), 1);
  EXPECT_TRUE(console.contains("widget: no server settings"));

  EXPECT_TRUE(driver.executeLine("tap img2"));
  EXPECT_TRUE(console.contains("widget opens tesvane://item/"));
  // The app's side takes the link from the app group's outbox, once.
  ASSERT_TRUE(driver.executeLine("widget-links"));
  EXPECT_EQ(out.front(), "opening tesvane://item/");
  // A second read finds the outbox empty, which shows the first read consumed the link.
  ASSERT_TRUE(driver.executeLine("widget-links"));
  EXPECT_EQ(out.back(), "the widget opened no links");
  EXPECT_TRUE(driver.executeLine("display-mode expanded"));
  EXPECT_NEAR(app.keyWindow()->frame().size.height, 137.333 + 16, 0.001);
  ASSERT_TRUE(driver.executeLine("widget-update"));
  EXPECT_EQ(out.back(), "widget update: new data");
  EXPECT_TRUE(driver.executeLine("memory-warning"));
  EXPECT_TRUE(console.contains("memory warning"));
  // Detaching the delegate leaves nothing that owns a widget before the plain window becomes key.
  app.setDelegate(nullptr);

  // The app is no widget.
  auto window = std::make_shared<uikit::Window>(uikit::Rect(0, 0, 375, 812));
  window->makeKeyAndVisible();
  // The key window is now a plain app window, so the widget command is refused and reported on
  // `err`.
  ASSERT_FALSE(driver.executeLine("display-mode compact"));
  EXPECT_EQ(err.back(), "error: there is no widget here (the widget runs in tesvane-widget)");
}

}  // namespace
