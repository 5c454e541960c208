/*
 * Shared gtest fixture for the view-kit tests. Each test starts on the virtual clock with the
 * shared application reset and the default device profile applied. Tear-down resets both again
 * before the clock's own tear-down, so no delegate or screen reaches the next test. Tests switch
 * screens with useDevice, and phone() builds a phone profile whose machine defaults to iPhone10,3.
 */
#pragma once
#include <string>

#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"
#include "support/VirtualClockTest.h"

namespace viewkit_test {

// A device of the given screen and machine, on the virtual clock, with a fresh application.
class ViewKitTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    uikit::Application::sharedApplication().resetForTesting();
    useDevice(uikit::DeviceProfile{});
  }
  void TearDown() override {
    uikit::Application::sharedApplication().resetForTesting();
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
    VirtualClockTest::TearDown();
  }
  static uikit::DeviceProfile phone(double width, double height, std::string machine = "iPhone10,3") {
    uikit::DeviceProfile p;
    p.screenSize = {width, height};
    p.machine = std::move(machine);
    return p;
  }
  static void useDevice(const uikit::DeviceProfile& profile) {
    uikit::Device::currentDevice().applyProfile(profile);
  }
};

}  // namespace viewkit_test
