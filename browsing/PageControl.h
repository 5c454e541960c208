#pragma once
#include <string>

#include "platform/uikit/PageControl.h"

namespace tesvane {

// Page dots drawn by hand: a hollow white ring for every other page and a filled white disc on the current
// one. Interface files place it wherever such an indicator is wanted.
class PageControl : public uikit::PageControl {
 public:
  using uikit::PageControl::PageControl;
  std::string className() const override { return "PageControl"; }

  void awakeFromNib() override;
  void setNumberOfPages(long n) override;
  void setCurrentPage(long p) override;
  virtual void updateDots();

  static constexpr double kDiscSize = 14;
};

}  // namespace tesvane
