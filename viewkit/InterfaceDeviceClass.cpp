/*
 * Answers device-class questions from the current idiom and the main screen's bounds, read fresh
 * at each call.
 */
#include "viewkit/InterfaceDeviceClass.h"

#include <algorithm>

#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"

namespace tesvane::InterfaceDeviceClass {

namespace {
double longSide() {
  const auto size = uikit::Screen::mainScreen().bounds().size;
  // Taking the larger side makes the answer the same in either orientation.
  return std::max(size.width, size.height);
}
}  // namespace

bool isPad() { return uikit::Device::currentDevice().userInterfaceIdiom() == uikit::UserInterfaceIdiom::pad; }

bool isPhone() { return !isPad(); }

// The match is exact, so a long side of 812 matches 812 only.
bool isPhoneWithLongSide(double points) { return isPhone() && longSide() == points; }

bool isSmallPhone() { return isPhone() && longSide() < 568; }

// The width here is the current one: 375 pt in portrait gives about 0.906, and the landscape width
// gives a larger value.
double screenScale() { return uikit::Screen::mainScreen().bounds().size.width / 414; }

}  // namespace tesvane::InterfaceDeviceClass
