/*
 * Keeps the page count and the current page clamped, mirrors the count as plain round dot
 * subviews, colours them and lays them out as a centred row. Setters that change the count or
 * hiding rebuild the dots; setters that change the selection or tints only recolour. A tap moves
 * one page and reports valueChanged only when the page really moved.
 */
#include "platform/uikit/PageControl.h"

#include <algorithm>

namespace uikit {

void PageControl::setNumberOfPages(long n) {
  // With zero pages the upper bound is max(0, −1) = 0, so current stays 0.
  pages_ = std::max(0L, n);
  current_ = std::clamp(current_, 0L, std::max(0L, pages_ - 1));
  rebuildDots();
}

void PageControl::setCurrentPage(long p) {
  current_ = std::clamp(p, 0L, std::max(0L, pages_ - 1));
  recolour();
}

void PageControl::setHidesForSinglePage(bool h) {
  hidesForSinglePage_ = h;
  rebuildDots();
}

void PageControl::setPageIndicatorTintColor(std::optional<Color> c) {
  tint_ = c;
  recolour();
}

void PageControl::setCurrentPageIndicatorTintColor(std::optional<Color> c) {
  currentTint_ = c;
  recolour();
}

void PageControl::rebuildDots() {
  while (long(subviews().size()) > pages_) subviews().back()->removeFromSuperview();
  while (long(subviews().size()) < pages_) {
    // Dots are circles (radius 3.5) that ignore touches, so taps reach the control itself.
    auto dot = std::make_shared<View>(Rect(0, 0, dotSize, dotSize));
    dot->layer()->setCornerRadius(dotSize / 2);
    dot->setUserInteractionEnabled(false);
    addSubview(dot);
  }
  // Recomputed on every rebuild, so turning the option off or adding pages shows the dots again.
  bool single = hidesForSinglePage_ && pages_ <= 1;
  for (auto& d : subviews()) d->setHidden(single);
  recolour();
  setNeedsLayout();
}

void PageControl::recolour() {
  auto& dots = subviews();
  for (std::size_t i = 0; i < dots.size(); ++i) {
    bool current = long(i) == current_;
    // Unset tints fall back to white for the current dot and 20%-alpha white for the rest.
    dots[i]->setBackgroundColor(current ? currentTint_.value_or(Color::whiteColor())
                                        : tint_.value_or(Color::whiteColor().colorWithAlphaComponent(0.2)));
  }
}

Size PageControl::sizeThatFits(Size) const {
  // For 4 pages: 4·7 + 3·9 = 55, plus 9 pt padding each side gives 73 wide; the height is always
  // 37.
  double w = pages_ > 0 ? double(pages_) * dotSize + double(pages_ - 1) * dotSpacing : 0;
  return Size{w + 2 * dotSpacing, 37};
}

void PageControl::layoutSubviews() {
  Rect b = bounds();
  double total = pages_ > 0 ? double(pages_) * dotSize + double(pages_ - 1) * dotSpacing : 0;
  // Starts half the row's width left of centre: bounds 100 wide, 3 pages (39 pt) gives x = 50 −
  // 19.5 = 30.5.
  double x = b.midX() - total / 2;
  for (auto& d : subviews()) {
    d->setFrame(Rect(x, b.midY() - dotSize / 2, dotSize, dotSize));
    x += dotSize + dotSpacing;
  }
}

std::vector<std::string> PageControl::dumpExtras() const {
  // One-based for display; no pages reads "0/0".
  return {"page=" + std::to_string(current_ + (pages_ > 0 ? 1 : 0)) + "/" + std::to_string(pages_)};
}

void PageControl::touchesEnded(const Touches& touches, const Event& event) {
  // Read before the base call, which may end tracking.
  bool wasTracking = isTracking();
  Control::touchesEnded(touches, event);
  if (!wasTracking || touches.empty() || !isEnabled()) return;
  Point p = touches.front()->locationInView(self<View>());
  long before = current_;
  // Left half goes back, right half forward; at either end the clamp leaves the page unchanged, so
  // no event is sent.
  setCurrentPage(p.x < bounds().midX() ? current_ - 1 : current_ + 1);
  if (current_ != before) sendActionsForControlEvents(ControlEvents::valueChanged);
}

}  // namespace uikit
