#pragma once
#include <string>

#include "platform/uikit/LayoutConstraint.h"

namespace tesvane {

// A constraint from an interface file whose constant follows the interface orientation: `landscape` in
// landscape, `portrait` otherwise. With `ipadOnly` (the default) it switches only on an iPad. One made in
// code never wakes from a nib and so never switches.
class AutoRotationConstraint : public uikit::LayoutConstraint {
 public:
  AutoRotationConstraint() = default;
  ~AutoRotationConstraint() override;
  std::string className() const override { return "AutoRotationConstraint"; }

  virtual bool ipadOnly() const { return ipadOnly_; }
  virtual void setIpadOnly(bool v) { ipadOnly_ = v; }
  virtual double landscape() const { return landscape_; }
  virtual void setLandscape(double v) { landscape_ = v; }
  virtual double portrait() const { return portrait_; }
  virtual void setPortrait(double v) { portrait_ = v; }

  void awakeFromNib() override;
  virtual void rotated();

  // Inspectable attributes "ipadOnly", "landscape", "portrait".
  void setValueForKey(const std::string& key, const foundation::Value& value) override;

 private:
  bool ipadOnly_ = true;
  double landscape_ = 0;
  double portrait_ = 0;
};

}  // namespace tesvane
