#pragma once
#include <memory>
#include <string>

#include "ads/PromoBannerViewDelegate.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace tesvane {

// The house promo banner, drawn over the banner area with the promotion's text. (Its least form: the text
// over the area; its look, event and link come with the promo banner itself.)
class PromoBannerView : public uikit::View {
 public:
  static constexpr int kTag = 111;

  PromoBannerView();
  std::string className() const override { return "PromoBannerView"; }

  void setDelegate(std::weak_ptr<PromoBannerViewDelegate> d) { delegate_ = std::move(d); }
  // Over the delegate's container, filling it; nothing without a container.
  void show(const std::string& text);
  void remove();
  std::string text() const;

 private:
  std::weak_ptr<PromoBannerViewDelegate> delegate_;
  std::shared_ptr<uikit::Label> label_;
};

}  // namespace tesvane
