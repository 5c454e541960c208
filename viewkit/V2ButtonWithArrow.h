#pragma once
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"

namespace tesvane {

// A button with a small arrow on its right that slides 15 pt right and back, every 5 s, without end.
class V2ButtonWithArrow : public uikit::Button {
 public:
  using uikit::Button::Button;
  std::string className() const override { return "V2ButtonWithArrow"; }

  std::shared_ptr<uikit::ImageView> imageArrow() const { return imageArrow_; }
  void setImageArrow(std::shared_ptr<uikit::ImageView> v) { imageArrow_ = std::move(v); }

  // Adds the arrow once ("icButtonArrowRight"; an empty image view when the image is missing).
  virtual void addArrow();
  // Starts a new cycle from the rest frame; the cycle ends when an outward slide is interrupted or the
  // button is gone.
  virtual void startArrowAnimation();

  static constexpr double slideDuration = 2.5;

 private:
  std::shared_ptr<uikit::ImageView> imageArrow_;
};

}  // namespace tesvane
