#pragma once
#include <string>

#include "viewkit/AutoLocalizedLabel.h"

namespace tesvane {

// A localised label whose font follows the screen width when it loads (iPads keep the file's size); on an
// 812-pt screen `iPhoneXFontSize` (when 1 or more) replaces the scaled size.
class AutoFontSizeLabel : public AutoLocalizedLabel {
 public:
  using AutoLocalizedLabel::AutoLocalizedLabel;
  std::string className() const override { return "AutoFontSizeLabel"; }

  long iPhoneXFontSize() const { return iPhoneXFontSize_; }
  void setIPhoneXFontSize(long size) { iPhoneXFontSize_ = size; }

  void awakeFromNib() override;
  void setValueForKey(const std::string& key, const foundation::Value& value) override;

 private:
  double scaledSize(double size) const;
  long iPhoneXFontSize_ = 0;
};

}  // namespace tesvane
