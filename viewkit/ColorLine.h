#pragma once
#include <string>

#include "viewkit/StoreBasicView.h"

namespace tesvane {

// A line filled with the brand gradient, pink on the left to violet on the right, once its owner has
// called setupView.
class ColorLine : public StoreBasicView {
 public:
  using StoreBasicView::StoreBasicView;
  std::string className() const override { return "ColorLine"; }
  void setupView() override;
  void layoutSubviews() override;
};

}  // namespace tesvane
