/*
 * Builds a horizontal two-colour gradient layer under the view's content in setupView and keeps it
 * sized to the bounds on each layout pass.
 */
#include "viewkit/ColorLine.h"

#include "platform/uikit/GradientLayer.h"
#include "viewkit/ColorExtensions.h"

namespace tesvane {

void ColorLine::setupView() {
  StoreBasicView::setupView();
  auto gradient = std::make_shared<uikit::GradientLayer>();
  // Bounds at setup can still be zero, which is why layoutSubviews resizes the layer later.
  gradient->setFrame(layer()->bounds());
  gradient->setStartPoint({0, 0.5});
  gradient->setEndPoint({1, 0.5});
  gradient->setColors({initWithHex("E02771"), initWithHex("4C20ff")});
  gradient->setLocations({0, 1});
  layer()->insertSublayer(gradient, 0);
}

void ColorLine::layoutSubviews() {
  StoreBasicView::layoutSubviews();
  for (const auto& sublayer : layer()->sublayers()) {
    // Only the first gradient sublayer found is resized; setupView puts its layer at index 0.
    if (std::dynamic_pointer_cast<uikit::GradientLayer>(sublayer)) {
      sublayer->setFrame(bounds());
      return;
    }
  }
}

}  // namespace tesvane
