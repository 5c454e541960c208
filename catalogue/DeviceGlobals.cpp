/*
 * Gives one shared place for device and screen facts read from UIKit, plus free functions that
 * forward to it. Each member getter passes the lambda that computes its value to the matching
 * field's `get`. The derived facts (width 320, notch height, scale) are built from the
 * `screenWidth` and `screenHeight` getters. `getScreenWidth`, `getScreenHeight`, the orientation
 * checks and `hasTopNotch` skip the shared instance and ask UIKit on every call.
 */
#include "catalogue/DeviceGlobals.h"

#include <string>

#include "catalogue/Model.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace tesvane {

namespace {

// Exact match against the raw hardware model name; any unlisted name gives false.
bool displayNameIsOneOf(std::initializer_list<const char*> names) {
  const std::string& name = rawValue(hardwareModel());
  for (const char* candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

// `resetSharedForTesting` destroys the old instance, so references returned by `shared()` must not
// be kept across a reset.
std::unique_ptr<DeviceGlobals>& sharedGlobals() {
  static std::unique_ptr<DeviceGlobals> globals = std::make_unique<DeviceGlobals>();
  return globals;
}

}  // namespace

DeviceGlobals& DeviceGlobals::shared() { return *sharedGlobals(); }

void DeviceGlobals::resetSharedForTesting() { sharedGlobals() = std::make_unique<DeviceGlobals>(); }

bool DeviceGlobals::isIPad() {
  return isIPad_.get(
      [] { return uikit::Device::currentDevice().userInterfaceIdiom() == uikit::UserInterfaceIdiom::pad; });
}

double DeviceGlobals::screenWidth() {
  return screenWidth_.get([] { return uikit::Screen::mainScreen().bounds().width(); });
}

double DeviceGlobals::screenHeight() {
  return screenHeight_.get([] { return uikit::Screen::mainScreen().bounds().height(); });
}

bool DeviceGlobals::isScreenWidth320() {
  return isScreenWidth320_.get([this] { return screenWidth() == 320; });
}

bool DeviceGlobals::hasNotchScreen() {
  return hasNotchScreen_.get([this] {
    // Only the heights 812 and 896 count as a notch screen; any other height gives false.
    if (screenHeight() == 812) return true;
    return screenHeight() == 896;
  });
}

double DeviceGlobals::scaleFactor() {
  // Width relative to 414: a width of 375 gives about 0.906, and 414 gives 1.0.
  return scaleFactor_.get([] { return uikit::Screen::mainScreen().bounds().width() / 414; });
}

bool DeviceGlobals::isIPhone678() {
  return isIPhone678_.get([] {
    return displayNameIsOneOf({"iPhone 7", "iPhone 6", "iPhone 6S", "iPhone 8"});
  });
}

bool DeviceGlobals::isIPhonePlus() {
  return isIPhonePlus_.get([] {
    return displayNameIsOneOf({"iPhone 7 Plus", "iPhone 6 Plus", "iPhone 6S Plus", "iPhone 8 Plus"});
  });
}

bool DeviceGlobals::isRightToLeft() {
  return isRightToLeft_.get([] {
    return uikit::Application::sharedApplication().userInterfaceLayoutDirection() ==
           uikit::UserInterfaceLayoutDirection::rightToLeft;
  });
}

bool isIPad() { return DeviceGlobals::shared().isIPad(); }
double screenWidth() { return DeviceGlobals::shared().screenWidth(); }
double screenHeight() { return DeviceGlobals::shared().screenHeight(); }
bool isScreenWidth320() { return DeviceGlobals::shared().isScreenWidth320(); }
bool hasNotchScreen() { return DeviceGlobals::shared().hasNotchScreen(); }
double scaleFactor() { return DeviceGlobals::shared().scaleFactor(); }
bool isIPhone678() { return DeviceGlobals::shared().isIPhone678(); }
bool isIPhonePlus() { return DeviceGlobals::shared().isIPhonePlus(); }
bool isRightToLeft() { return DeviceGlobals::shared().isRightToLeft(); }

double getScreenWidth() { return uikit::Screen::mainScreen().bounds().width(); }
double getScreenHeight() { return uikit::Screen::mainScreen().bounds().height(); }

// Physical device orientation; face-up, face-down and unknown all give false.
bool isDeviceLandscape() {
  auto o = uikit::Device::currentDevice().orientation();
  return o == uikit::DeviceOrientation::landscapeLeft || o == uikit::DeviceOrientation::landscapeRight;
}

// Uses the status-bar orientation, which can differ from the physical orientation that
// `isDeviceLandscape` reads.
bool isLandscapeOrientation() {
  auto o = uikit::Application::sharedApplication().statusBarOrientation();
  return o == uikit::InterfaceOrientation::landscapeLeft || o == uikit::InterfaceOrientation::landscapeRight;
}

int systemMajorVersion() { return uikit::Device::currentDevice().systemMajorVersion(); }

bool hasTopNotch() {
  // Needs system 11 or later, an app delegate and a window; the top inset must exceed 20, so an
  // inset of exactly 20 gives false and 44 gives true.
  if (systemMajorVersion() < 11) return false;
  auto delegate = uikit::Application::sharedApplication().delegate();
  if (!delegate) return false;
  auto window = delegate->window();
  return window && window->safeAreaInsets().top > 20;
}

}  // namespace tesvane
