/*
 * Keeps a layout constraint's constant in step with device orientation after a nib load. It
 * registers for orientation-change notifications, applies the matching value once straight away,
 * and then asks the affected superviews to lay out again.
 */
#include "viewkit/AutoRotationConstraint.h"

#include "catalogue/DeviceGlobals.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/View.h"

namespace tesvane {

AutoRotationConstraint::~AutoRotationConstraint() {
  // The observer block captures the raw this pointer, so it is unregistered here before the object
  // goes away.
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void AutoRotationConstraint::awakeFromNib() {
  uikit::LayoutConstraint::awakeFromNib();
  // With ipadOnly set on a phone, nothing is registered and the nib's constant stays as loaded.
  if (ipadOnly() && !isIPad()) return;
  foundation::NotificationCenter::defaultCenter().addObserver(
      this, [this](const foundation::Notification&) { rotated(); },
      uikit::Device::orientationDidChangeNotification);
  // The notification only reports later changes, so the current orientation is applied here once.
  rotated();
}

void AutoRotationConstraint::rotated() {
  setConstant(isLandscapeOrientation() ? landscape() : portrait());
  for (const auto& item : {firstItem(), secondItem()}) {
    if (!item) continue;
    // Both ends of the constraint may sit under different superviews, so each one that exists is
    // marked; null items are skipped.
    if (auto superview = item->superview()) superview->setNeedsLayout();
  }
}

void AutoRotationConstraint::setValueForKey(const std::string& key, const foundation::Value& value) {
  if (key == "ipadOnly") {
    setIpadOnly(value.boolValue());
  } else if (key == "landscape") {
    setLandscape(value.doubleValue());
  } else if (key == "portrait") {
    setPortrait(value.doubleValue());
  } else {
    uikit::LayoutConstraint::setValueForKey(key, value);
  }
}

}  // namespace tesvane
