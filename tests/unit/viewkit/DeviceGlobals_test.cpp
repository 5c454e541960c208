/*
 * Tests the cached device facts: screen sizes and scale factor, hardware-model families,
 * right-to-left layout, the landscape queries and the top-notch check. Each case switches the
 * profile with useDevice and then builds a new DeviceGlobals, because an instance keeps what it
 * read when it was built, even after the device rotates. The scale factor is the screen width over
 * 414. The free functions are checked beside the instance where the two read different sources.
 */
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/DeviceGlobals.h"
#include "catalogue/Model.h"
#include "platform/uikit/ApplicationDelegate.h"
#include "platform/uikit/Window.h"
#include "tests/unit/viewkit/ViewKitFixture.h"

using tesvane::DeviceGlobals;
using uikit::DeviceOrientation;

class DeviceGlobalsTest : public viewkit_test::ViewKitTest {};

TEST_F(DeviceGlobalsTest, ScreenFactsOfPhones) {
  struct Case {
    double width, height;
    bool notch, width320;
    double scale;
  };
  // The notch goes with the 812- and 896-tall screens, only the 320-wide screen counts as width
  // 320, and scale is width / 414, so the 414-wide screens give 1.
  const Case cases[] = {
      {375, 812, true, false, 375.0 / 414},  {414, 896, true, false, 1},
      {414, 736, false, false, 1},           {320, 568, false, true, 320.0 / 414},
      {375, 667, false, false, 375.0 / 414},
  };
  for (const auto& c : cases) {
    useDevice(phone(c.width, c.height));
    // A new instance for each case, since its values are fixed when it is constructed.
    DeviceGlobals globals;
    EXPECT_EQ(globals.hasNotchScreen(), c.notch) << c.width << "x" << c.height;
    EXPECT_EQ(globals.isScreenWidth320(), c.width320) << c.width << "x" << c.height;
    EXPECT_DOUBLE_EQ(globals.scaleFactor(), c.scale) << c.width << "x" << c.height;
    EXPECT_FALSE(globals.isIPad());
  }
}

TEST_F(DeviceGlobalsTest, ValuesKeepTheOrientationOfTheirFirstRead) {
  auto pad = phone(768, 1024, "iPad6,11");
  pad.idiom = uikit::UserInterfaceIdiom::pad;
  useDevice(pad);
  uikit::Device::currentDevice().rotate(DeviceOrientation::landscapeLeft);
  // Built after rotating to landscape, so the instance records 1024 wide and 768 tall, and a scale
  // of 1024 / 414.
  DeviceGlobals globals;
  EXPECT_TRUE(globals.isIPad());
  EXPECT_EQ(globals.screenWidth(), 1024);
  EXPECT_EQ(globals.screenHeight(), 768);
  EXPECT_DOUBLE_EQ(globals.scaleFactor(), 1024.0 / 414);
  uikit::Device::currentDevice().rotate(DeviceOrientation::portrait);
  // Rotating back does not change the instance; it keeps its landscape values.
  EXPECT_EQ(globals.screenWidth(), 1024);
  EXPECT_EQ(globals.screenHeight(), 768);
  EXPECT_DOUBLE_EQ(globals.scaleFactor(), 1024.0 / 414);
  // The free functions read the current portrait screen, 768 × 1024, unlike the cached instance.
  EXPECT_EQ(tesvane::getScreenWidth(), 768);
  EXPECT_EQ(tesvane::getScreenHeight(), 1024);
}

TEST_F(DeviceGlobalsTest, IPhoneFamiliesFromTheHardwareModel) {
  struct Case {
    const char* machine;
    bool is678, isPlus;
  };
  // Only the model strings listed true count for a family; x86_64 and the other unlisted model
  // numbers count as neither.
  const Case cases[] = {
      {"iPhone9,3", true, false},   {"iPhone7,2", true, false},  {"iPhone8,1", true, false},
      {"iPhone10,1", true, false},  {"iPhone9,4", false, true},  {"iPhone7,1", false, true},
      {"iPhone8,2", false, true},   {"iPhone10,2", false, true}, {"iPhone10,4", false, false},
      {"iPhone10,5", false, false}, {"x86_64", false, false},    {"iPhone8,4", false, false},
  };
  for (const auto& c : cases) {
    // The screen stays 375×667 in every row, so only the machine string differs between cases.
    useDevice(phone(375, 667, c.machine));
    DeviceGlobals globals;
    EXPECT_EQ(globals.isIPhone678(), c.is678) << c.machine;
    EXPECT_EQ(globals.isIPhonePlus(), c.isPlus) << c.machine;
  }
}

TEST_F(DeviceGlobalsTest, RightToLeftFromTheApplication) {
  auto profile = phone(375, 812);
  profile.rightToLeft = true;
  useDevice(profile);
  // The value follows the profile's rightToLeft flag as the application reports it.
  EXPECT_TRUE(DeviceGlobals().isRightToLeft());
  useDevice(phone(375, 812));
  EXPECT_FALSE(DeviceGlobals().isRightToLeft());
}

TEST_F(DeviceGlobalsTest, LandscapeTestsReadDeviceAndInterfaceOrientations) {
  auto& device = uikit::Device::currentDevice();
  device.rotate(DeviceOrientation::landscapeRight);
  // isDeviceLandscape follows the physical orientation, while isLandscapeOrientation follows the
  // interface. So lying face up clears the first but keeps the second, and upside-down portrait
  // clears both.
  EXPECT_TRUE(tesvane::isDeviceLandscape());
  EXPECT_TRUE(tesvane::isLandscapeOrientation());
  // Lying flat keeps the interface where it was.
  device.rotate(DeviceOrientation::faceUp);
  EXPECT_FALSE(tesvane::isDeviceLandscape());
  EXPECT_TRUE(tesvane::isLandscapeOrientation());
  device.rotate(DeviceOrientation::portraitUpsideDown);
  EXPECT_FALSE(tesvane::isDeviceLandscape());
  EXPECT_FALSE(tesvane::isLandscapeOrientation());
}

TEST_F(DeviceGlobalsTest, TopNotchFromTheDelegatesWindow) {
  struct Case {
    const char* system;
    bool notched, withDelegate, withWindow, expected;
  };
  // In these rows a notch is reported only for a notched screen on system 11.0 or later, with an
  // application delegate that has a window; 10.3, no delegate, or a delegate without a window
  // gives false.
  const Case cases[] = {
      {"14.4", true, true, true, true},    {"11.0", true, true, true, true},
      {"10.3", true, true, true, false},   {"14.4", false, true, true, false},
      {"14.4", true, false, false, false}, {"14.4", true, true, false, false},
  };
  for (const auto& c : cases) {
    auto profile = c.notched ? phone(375, 812) : phone(375, 667, "iPhone10,1");
    // The unnotched profile still gets a 20-point top inset, so an ordinary status-bar inset is
    // shown not to count as a notch.
    if (!c.notched) profile.safeAreaInsets = {20, 0, 0, 0};
    profile.systemVersion = c.system;
    useDevice(profile);
    auto& app = uikit::Application::sharedApplication();
    // Reset each round so no delegate or window from the previous case carries over.
    app.resetForTesting();
    std::shared_ptr<uikit::Window> window;
    if (c.withDelegate) {
      auto delegate = std::make_shared<uikit::ApplicationDelegate>();
      if (c.withWindow) {
        window = std::make_shared<uikit::Window>(
            uikit::Rect(0, 0, profile.screenSize.width, profile.screenSize.height));
        delegate->setWindow(window);
      }
      app.setDelegate(delegate);
    }
    EXPECT_EQ(tesvane::hasTopNotch(), c.expected) << c.system << " notched " << c.notched << " delegate "
                                                  << c.withDelegate << " window " << c.withWindow;
  }
}
