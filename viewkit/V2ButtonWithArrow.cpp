/*
 * Runs an endless back-and-forth slide of an arrow image on the right of the button.
 * startArrowAnimation adds the arrow through addArrow if it is missing and snaps it to the rest
 * frame. It then slides the arrow outward over slideDuration, back over the same time, and calls
 * itself again. Weak captures let the loop stop once the button is released.
 */
#include "viewkit/V2ButtonWithArrow.h"

#include "platform/uikit/Image.h"

namespace tesvane {

namespace {
constexpr double kArrowSize = 24;
constexpr double kArrowTop = 16;
constexpr double kRestInset = 30;
constexpr double kOutInset = 15;
}  // namespace

void V2ButtonWithArrow::addArrow() {
  if (imageArrow_) return;
  imageArrow_ = std::make_shared<uikit::ImageView>(uikit::Image::imageNamed("icButtonArrowRight"));
  imageArrow_->setAccessibilityIdentifier("buttonArrow");
  addSubview(imageArrow_);
}

void V2ButtonWithArrow::startArrowAnimation() {
  addArrow();
  const double width = frame().size.width;
  // Frames are taken from the width at each cycle's start. For a width of 200: rest x = 200 - 30 -
  // 24 = 146, out x = 200 - 15 - 24 = 161, a 15 pt slide.
  const uikit::Rect rest(width - kRestInset - kArrowSize, kArrowTop, kArrowSize, kArrowSize);
  const uikit::Rect out(width - kOutInset - kArrowSize, kArrowTop, kArrowSize, kArrowSize);
  // A running cycle gives way: its outward slide ends unfinished, which ends that cycle.
  imageArrow_->layer()->removeAllAnimations();
  imageArrow_->setFrame(rest);
  std::weak_ptr<V2ButtonWithArrow> weak = weakSelf<V2ButtonWithArrow>();
  uikit::View::animateWithDuration(
      slideDuration,
      [weak, out] {
        if (auto self = weak.lock()) self->imageArrow_->setFrame(out);
      },
      [weak, rest](bool finished) {
        // The outward slide ends unfinished when a new start clears the layer's animations, so
        // only the newest chain goes on.
        if (!finished) return;
        uikit::View::animateWithDuration(
            slideDuration,
            [weak, rest] {
              if (auto self = weak.lock()) self->imageArrow_->setFrame(rest);
            },
            [weak](bool) {
              if (auto self = weak.lock()) self->startArrowAnimation();
            });
      });
}

}  // namespace tesvane
