#include "browsing/PageControl.h"

#include <memory>

#include "viewkit/ColorExtensions.h"

namespace tesvane {

namespace {

// The filled disc laid on the current page's dot; told apart from anything else a dot might hold.
class PageDotDisc : public uikit::View {
 public:
  using uikit::View::View;
  std::string className() const override { return "PageDotDisc"; }
};

std::shared_ptr<uikit::View> discOf(const uikit::View& dot) {
  for (const auto& sub : dot.subviews()) {
    if (std::dynamic_pointer_cast<PageDotDisc>(sub)) return sub;
  }
  return nullptr;
}

}  // namespace

void PageControl::awakeFromNib() {
  uikit::PageControl::awakeFromNib();
  setPageIndicatorTintColor(pageDotInactive());
  setCurrentPageIndicatorTintColor(uikit::Color::clearColor());
  setClipsToBounds(false);
}

void PageControl::setNumberOfPages(long n) {
  uikit::PageControl::setNumberOfPages(n);
  updateDots();
}

void PageControl::setCurrentPage(long p) {
  uikit::PageControl::setCurrentPage(p);
  updateDots();
}

// A dot that stops being current loses its disc, so however often the page changes exactly one dot carries
// one.
void PageControl::updateDots() {
  const auto dots = subviews();
  for (std::size_t i = 0; i < dots.size(); ++i) {
    const auto& dot = dots[i];
    auto disc = discOf(*dot);
    if (static_cast<long>(i) == currentPage()) {
      dot->setClipsToBounds(false);
      if (disc) continue;
      disc = std::make_shared<PageDotDisc>(uikit::Rect(0, 0, kDiscSize, kDiscSize));
      disc->setBackgroundColor(pageDotActive());
      disc->setClipsToBounds(true);
      disc->layer()->setCornerRadius(kDiscSize / 2);
      disc->setUserInteractionEnabled(false);
      dot->addSubview(disc);
      disc->setCenter({4, 4});
    } else {
      if (disc) disc->removeFromSuperview();
      dot->layer()->setBorderWidth(1);
      dot->layer()->setBorderColor(pageDotActive());
    }
  }
}

}  // namespace tesvane
