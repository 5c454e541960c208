#pragma once
#include <optional>

#include "platform/uikit/Control.h"

namespace uikit {

// Dots for pages: one dot subview a page, in order; the current one in its own colour.
class PageControl : public Control {
 public:
  explicit PageControl(const Rect& frame = Rect()) : Control(frame) {}
  std::string className() const override { return "PageControl"; }

  long numberOfPages() const { return pages_; }
  // Overridable so that a control drawing its own dots redraws after the platform's step.
  virtual void setNumberOfPages(long n);
  long currentPage() const { return current_; }
  // Clamped to 0 ... numberOfPages − 1.
  virtual void setCurrentPage(long p);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool h);
  std::optional<Color> pageIndicatorTintColor() const { return tint_; }
  void setPageIndicatorTintColor(std::optional<Color> c);
  std::optional<Color> currentPageIndicatorTintColor() const { return currentTint_; }
  void setCurrentPageIndicatorTintColor(std::optional<Color> c);
  static constexpr double dotSize = 7;
  static constexpr double dotSpacing = 9;

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  std::vector<std::string> dumpExtras() const override;
  std::vector<std::shared_ptr<View>> subviewsForDump() const override { return {}; }
  // Test hook: a tap on the left or right half moves one page and sends valueChanged.
  void touchesEnded(const Touches& touches, const Event& event) override;

 private:
  void rebuildDots();
  void recolour();
  long pages_ = 0;
  long current_ = 0;
  bool hidesForSinglePage_ = false;
  std::optional<Color> tint_;
  std::optional<Color> currentTint_;
};

}  // namespace uikit
