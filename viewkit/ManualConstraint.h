#pragma once
#include <string>

#include "platform/uikit/LayoutConstraint.h"

namespace tesvane {

// A constraint from an interface file with a fixed constant per screen class (0 = not set); on other
// screens it keeps the file's value.
class ManualConstraint : public uikit::LayoutConstraint {
 public:
  ManualConstraint() = default;
  std::string className() const override { return "ManualConstraint"; }

  long iphoneXConstraint() const { return iphoneX_; }
  void setIphoneXConstraint(long v) { iphoneX_ = v; }
  long iphone6Constraint() const { return iphone6_; }
  void setIphone6Constraint(long v) { iphone6_ = v; }
  long iphone6pConstraint() const { return iphone6p_; }
  void setIphone6pConstraint(long v) { iphone6p_ = v; }
  long iphone5Constraint() const { return iphone5_; }
  void setIphone5Constraint(long v) { iphone5_ = v; }
  long iphone4Constraint() const { return iphone4_; }
  void setIphone4Constraint(long v) { iphone4_ = v; }
  long ipadConstraint() const { return ipad_; }
  void setIpadConstraint(long v) { ipad_ = v; }
  // The constant the interface file gave.
  double defaultValue() const { return defaultValue_; }

  void awakeFromNib() override;
  virtual void resetConstraint();
  virtual void updateConstraint();
  void setValueForKey(const std::string& key, const foundation::Value& value) override;

 private:
  long iphoneX_ = 0;
  long iphone6_ = 0;
  long iphone6p_ = 0;
  long iphone5_ = 0;
  long iphone4_ = 0;
  long ipad_ = 0;
  double defaultValue_ = 0;
};

}  // namespace tesvane
