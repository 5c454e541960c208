/*
 * Holds the one device profile and orientation and pushes them into the shared screen and
 * application objects. Applying a profile resets to portrait, sizes and scales the main screen and
 * sets the status bar to portrait. Rotating resizes the screen, picks a status-bar orientation and
 * posts two notifications. It relays out the windows only when the landscape state flips.
 */
#include "platform/uikit/Device.h"

#include <cstdlib>

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace uikit {

// The first currentDevice call builds the default profile, which gives the screen and application
// their first size, scale and orientation.
Device::Device() { applyProfile(DeviceProfile{}); }

Device& Device::currentDevice() {
  static Device device;
  return device;
}

void Device::applyProfile(const DeviceProfile& profile) {
  profile_ = profile;
  orientation_ = DeviceOrientation::portrait;
  Screen::mainScreen().setBounds(Rect(0, 0, profile.screenSize.width, profile.screenSize.height));
  Screen::mainScreen().setScale(profile.scale);
  Application::sharedApplication().setStatusBarOrientation(InterfaceOrientation::portrait);
}

int Device::systemMajorVersion() const {
  // strtol reads leading digits only: "14.4" gives 14, and text without a leading number gives 0.
  return static_cast<int>(std::strtol(profile_.systemVersion.c_str(), nullptr, 10));
}

TraitCollection Device::traitCollection() const {
  TraitCollection t;
  t.userInterfaceStyle = profile_.darkStyle ? UserInterfaceStyle::dark : UserInterfaceStyle::light;
  t.forceTouchCapability =
      profile_.forceTouch ? ForceTouchCapability::available : ForceTouchCapability::unavailable;
  t.userInterfaceIdiom = profile_.idiom;
  t.displayScale = profile_.scale;
  return t;
}

bool Device::isLandscape() const {
  return orientation_ == DeviceOrientation::landscapeLeft ||
         orientation_ == DeviceOrientation::landscapeRight;
}

void Device::rotate(DeviceOrientation orientation) {
  bool wasLandscape = isLandscape();
  orientation_ = orientation;
  bool landscape = isLandscape();
  Size s = profile_.screenSize;
  // Landscape swaps the portrait size, so the default 375x812 becomes 812x375.
  if (landscape) std::swap(s.width, s.height);
  Screen::mainScreen().setBounds(Rect(0, 0, s.width, s.height));
  InterfaceOrientation io = InterfaceOrientation::portrait;
  switch (orientation) {
    case DeviceOrientation::portraitUpsideDown:
      io = InterfaceOrientation::portraitUpsideDown;
      break;
    // Device and interface landscape sides are mirrored.
    case DeviceOrientation::landscapeLeft:
      io = InterfaceOrientation::landscapeRight;
      break;
    case DeviceOrientation::landscapeRight:
      io = InterfaceOrientation::landscapeLeft;
      break;
    // Flat and unknown orientations keep whatever the status bar already shows.
    case DeviceOrientation::faceUp:
    case DeviceOrientation::faceDown:
    case DeviceOrientation::unknown:
      io = Application::sharedApplication().statusBarOrientation();
      break;
    default:
      break;
  }
  Application::sharedApplication().setStatusBarOrientation(io);
  auto& center = foundation::NotificationCenter::defaultCenter();
  center.postNotificationName(orientationDidChangeNotification);
  center.postNotificationName(Application::didChangeStatusBarOrientationNotification);
  // Windows are reframed only when width and height swapped, so portrait to upside down skips
  // layout. Both notifications are still posted on every call, even for an unchanged orientation.
  if (wasLandscape != landscape) {
    for (auto& w : Application::sharedApplication().windows()) {
      w->setFrame(Screen::mainScreen().bounds());
      w->layoutIfNeeded();
    }
  }
}

}  // namespace uikit
