/*
 * Gives a constraint from an interface file a constant per screen class: the file sets the six
 * values through key-value coding, waking records the file's own constant, and updateConstraint
 * replaces it on a matching screen.
 */
#include "viewkit/ManualConstraint.h"

#include "viewkit/InterfaceDeviceClass.h"

namespace tesvane {

void ManualConstraint::awakeFromNib() {
  uikit::LayoutConstraint::awakeFromNib();
  // Taken before updateConstraint, so resetConstraint goes back to the file's value rather than a
  // per-screen one.
  defaultValue_ = constant();
  updateConstraint();
}

void ManualConstraint::resetConstraint() {
  setConstant(defaultValue_);
  updateConstraint();
}

void ManualConstraint::updateConstraint() {
  using namespace InterfaceDeviceClass;
  // Every entry that is nonzero and whose screen test matches is applied in this order, so when
  // several match the last one wins; e.g. iphone6_ = 20 on a 667-pt phone sets the constant to 20.
  const std::pair<long, bool> steps[] = {
      {iphoneX_, isPhoneWithLongSide(812)},
      {iphone6_, isPhoneWithLongSide(667)},
      {iphone6p_, isPhoneWithLongSide(736)},
      {iphone5_, isPhoneWithLongSide(568)},
      {iphone4_, isSmallPhone()},
      {ipad_, isPad()},
  };
  for (const auto& [value, matches] : steps) {
    if (value != 0 && matches) setConstant(static_cast<double>(value));
  }
}

// Unknown keys go to the base class.
void ManualConstraint::setValueForKey(const std::string& key, const foundation::Value& value) {
  const long number = static_cast<long>(value.integerValue());
  if (key == "iphoneXConstraint") {
    setIphoneXConstraint(number);
  } else if (key == "iphone6Constraint") {
    setIphone6Constraint(number);
  } else if (key == "iphone6pConstraint") {
    setIphone6pConstraint(number);
  } else if (key == "iphone5Constraint") {
    setIphone5Constraint(number);
  } else if (key == "iphone4Constraint") {
    setIphone4Constraint(number);
  } else if (key == "ipadConstraint") {
    setIpadConstraint(number);
  } else {
    uikit::LayoutConstraint::setValueForKey(key, value);
  }
}

}  // namespace tesvane
