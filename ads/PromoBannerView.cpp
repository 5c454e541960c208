#include "ads/PromoBannerView.h"

#include "catalogue/ViewExtensions.h"

namespace tesvane {

PromoBannerView::PromoBannerView() : label_(std::make_shared<uikit::Label>()) {
  setTag(kTag);
  setAccessibilityIdentifier("promoBanner");
}

void PromoBannerView::show(const std::string& text) {
  if (!label_->superview()) {
    addSubview(label_);
    addSimpleConstraints(label_);
  }
  label_->setText(text);
  auto d = delegate_.lock();
  auto container = d ? d->promoBannerContainer() : nullptr;
  if (!container) return;
  if (superview() != container) {
    removeFromSuperview();
    setFrame(container->bounds());
    container->addSubview(self<PromoBannerView>());
    addSimpleConstraints(self<PromoBannerView>());
  }
}

void PromoBannerView::remove() { removeFromSuperview(); }

std::string PromoBannerView::text() const { return label_->text(); }

}  // namespace tesvane
