/*
 * Implements the spinner: the style sets its size, and its visibility follows the animating and
 * hidesWhenStopped flags.
 */
#include "platform/uikit/ActivityIndicatorView.h"

namespace uikit {

namespace {
// Example: whiteLarge or large gives a 37-point square; every other style gives 20.
double sideFor(ActivityIndicatorViewStyle s) {
  return s == ActivityIndicatorViewStyle::whiteLarge || s == ActivityIndicatorViewStyle::large ? 37 : 20;
}
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect(0, 0, sideFor(style), sideFor(style))), style_(style) {
  // A new spinner ignores touches and starts hidden, because it is not yet animating.
  setUserInteractionEnabled(false);
  setHidden(true);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
  hidesWhenStopped_ = h;
  // While stopped, the flag shows or hides the spinner at once; while animating, it only takes
  // effect at the next stop.
  if (!animating_) setHidden(h);
}

std::vector<std::string> ActivityIndicatorView::dumpExtras() const {
  return animating_ ? std::vector<std::string>{"animating"} : std::vector<std::string>{};
}

}  // namespace uikit
