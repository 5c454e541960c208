/*
 * Gives pager view tests a simulated device on the virtual clock and one key window made on first
 * use. SetUp starts every test on a 414 by 896 phone with fresh application and touch state;
 * TearDown empties the window and resets the application, device profile, locale, named images and
 * device globals, so a test that changes any of these leaves nothing behind. useDevice switches
 * devices part-way through a test and rebuilds DeviceGlobals from the new profile.
 */
#pragma once
#include <memory>
#include <string>

#include "catalogue/DeviceGlobals.h"
#include "platform/foundation/Locale.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/Window.h"
#include "support/VirtualClockTest.h"

namespace pagerviews_test {

// A device of a chosen screen on the virtual clock, with a key window to put views in.
class PagerViewsTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    uikit::Application::sharedApplication().resetForTesting();
    useDevice(phone(414, 896));
    uikit::TouchDispatcher::shared().reset();
  }
  void TearDown() override {
    if (window_) {
      // Iterates over a copy, since each removeFromSuperview changes the window's own list of
      // subviews.
      for (const auto& v : std::vector<std::shared_ptr<uikit::View>>(window_->subviews()))
        v->removeFromSuperview();
    }
    window_.reset();
    uikit::Application::sharedApplication().resetForTesting();
    // An empty profile puts the device back to its defaults.
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
    foundation::Locale::setPreferredLanguages(std::nullopt);
    foundation::Locale::setCurrent(std::nullopt);
    uikit::Image::resetNamedImages();
    tesvane::DeviceGlobals::resetSharedForTesting();
    VirtualClockTest::TearDown();
  }

  static uikit::DeviceProfile phone(double width, double height) {
    // Only the screen size is set; every other field keeps its default.
    uikit::DeviceProfile p;
    p.screenSize = {width, height};
    return p;
  }
  static uikit::DeviceProfile pad(double width, double height) {
    // The pad idiom and zero safe-area insets are what the pad-specific branches in the code under
    // test check; screen size comes from the caller, so portrait and landscape are both possible.
    uikit::DeviceProfile p;
    p.name = "iPad Pro";
    p.model = "iPad";
    p.machine = "iPad8,1";
    p.idiom = uikit::UserInterfaceIdiom::pad;
    p.screenSize = {width, height};
    p.safeAreaInsets = {};
    return p;
  }
  static void useDevice(const uikit::DeviceProfile& profile) {
    uikit::Device::currentDevice().applyProfile(profile);
    // DeviceGlobals is rebuilt right after the profile changes, so values it takes from the device
    // match the new screen.
    tesvane::DeviceGlobals::resetSharedForTesting();
  }

  // A visible key window the size of the screen.
  const std::shared_ptr<uikit::Window>& window() {
    // The frame is taken from the main screen's bounds on the first call only; a device switched
    // afterwards does not resize an existing window.
    if (!window_) {
      window_ = std::make_shared<uikit::Window>(uikit::Screen::mainScreen().bounds());
      window_->makeKeyAndVisible();
    }
    return window_;
  }

 private:
  std::shared_ptr<uikit::Window> window_;
};

}  // namespace pagerviews_test
