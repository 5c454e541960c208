#pragma once
#include <string>

#include "platform/uikit/LayoutConstraint.h"

namespace tesvane {

// A constraint from an interface file whose constant follows the screen width when it loads, with fixed
// values for 812-pt (`iphoneX`) and 667-pt (`iphone7`) screens when set.
class AutoSizeConstraint : public uikit::LayoutConstraint {
 public:
  AutoSizeConstraint() = default;
  std::string className() const override { return "AutoSizeConstraint"; }

  bool disableScaleOnIpad() const { return disableScaleOnIpad_; }
  void setDisableScaleOnIpad(bool d) { disableScaleOnIpad_ = d; }
  long iphoneX() const { return iphoneX_; }
  void setIphoneX(long v) { iphoneX_ = v; }
  long iphone7() const { return iphone7_; }
  void setIphone7(long v) { iphone7_ = v; }

  void awakeFromNib() override;
  void setValueForKey(const std::string& key, const foundation::Value& value) override;

 private:
  bool disableScaleOnIpad_ = false;
  long iphoneX_ = 0;
  long iphone7_ = 0;
};

}  // namespace tesvane
