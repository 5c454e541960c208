/*
 * Shows and hides the shared activity overlay: a 60 × 60 white ripple indicator over a black
 * background of the given alpha, 0.8 by default.
 */
#include "viewkit/UIViewController+BgAnimation.h"

#include "platform/uikit/ActivityOverlay.h"

namespace tesvane {

namespace {

// The multiple-ripple indicator.
constexpr int kRippleIndicator = 8;
constexpr double kDefaultBackgroundAlpha = 0.8;

}  // namespace

void startBgAnimation(const std::shared_ptr<uikit::ViewController>& viewController) {
  startBgAnimationWithAlpha(viewController, kDefaultBackgroundAlpha);
}

// The view controller is not used; every call drives the same shared overlay, so removeBgAnimation
// stops it no matter who started it.
void startBgAnimationWithAlpha(const std::shared_ptr<uikit::ViewController>&, double alpha) {
  uikit::ActivityData data;
  data.size = {60, 60};
  data.type = kRippleIndicator;
  data.color = uikit::Color::whiteColor();
  data.backgroundColor = uikit::Color::colorWithWhite(0, alpha);
  uikit::ActivityOverlay::shared().startAnimating(data);
}

void removeBgAnimation(const std::shared_ptr<uikit::ViewController>&) {
  uikit::ActivityOverlay::shared().stopAnimating();
}

}  // namespace tesvane
