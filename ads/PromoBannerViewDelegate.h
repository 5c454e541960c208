#pragma once
#include <memory>

#include "platform/uikit/View.h"

namespace tesvane {

// Where the promo banner is drawn.
class PromoBannerViewDelegate {
 public:
  virtual ~PromoBannerViewDelegate() = default;
  virtual std::shared_ptr<uikit::View> promoBannerContainer() = 0;
};

}  // namespace tesvane
