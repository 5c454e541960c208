/*
 * Rescales a constraint's constant once at nib load by the screen width over 414, then lets the
 * fixed iphoneX and iphone7 values override it on phones with those exact long sides.
 */
#include "viewkit/AutoSizeConstraint.h"

#include "viewkit/InterfaceDeviceClass.h"

namespace tesvane {

void AutoSizeConstraint::awakeFromNib() {
  uikit::LayoutConstraint::awakeFromNib();
  using namespace InterfaceDeviceClass;
  // For example, a constant of 20 on a 375-pt-wide phone becomes 20 × 375 / 414 ≈ 18.1.
  if (!(disableScaleOnIpad_ && isPad())) setConstant(constant() * screenScale());
  // Zero means not set. The two long sides differ, so at most one of these overrides applies.
  if (iphoneX_ != 0 && isPhoneWithLongSide(812)) setConstant(static_cast<double>(iphoneX_));
  if (iphone7_ != 0 && isPhoneWithLongSide(667)) setConstant(static_cast<double>(iphone7_));
}

void AutoSizeConstraint::setValueForKey(const std::string& key, const foundation::Value& value) {
  if (key == "disableScaleOnIpad") {
    setDisableScaleOnIpad(value.boolValue());
  } else if (key == "iphoneX") {
    setIphoneX(static_cast<long>(value.integerValue()));
  } else if (key == "iphone7") {
    setIphone7(static_cast<long>(value.integerValue()));
  } else {
    uikit::LayoutConstraint::setValueForKey(key, value);
  }
}

}  // namespace tesvane
