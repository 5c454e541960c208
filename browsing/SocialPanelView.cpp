/*
 * Sets up the sharing panel's blurred backing and slides the panel open or shut. awakeFromNib
 * picks a light or dark blur from the theme and whitens labels in dark mode. It then pins the blur
 * behind everything to the panel's four edges and leaves the panel transparent.
 * runAnimationWithBlock flips isOpen_ on the main queue and animates the alpha and the owner's
 * constraint to match.
 */
#include "browsing/SocialPanelView.h"

#include "browsing/WhiteLabels.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/VisualEffectView.h"

namespace tesvane {

bool SocialPanelView::isDarkTheme() const { return DataParseSingleton::isDarkTheme(); }

void SocialPanelView::awakeFromNib() {
  View::awakeFromNib();
  auto style = uikit::BlurEffectStyle::light;
  if (isDarkTheme()) {
    style = uikit::BlurEffectStyle::dark;
    changeColorForText(self<uikit::View>());
  }
  auto blur = std::make_shared<uikit::VisualEffectView>(uikit::BlurEffect::effectWithStyle(style), bounds());
  addSubview(blur);
  // Sent to the back so the panel's buttons draw above the blur.
  sendSubviewToBack(blur);
  blur->setTranslatesAutoresizingMaskIntoConstraints(false);
  auto me = self<uikit::View>();
  for (auto attribute : {uikit::LayoutAttribute::leading, uikit::LayoutAttribute::trailing,
                         uikit::LayoutAttribute::top, uikit::LayoutAttribute::bottom}) {
    // Held by the blur: the layout pass reads constraints from the views they position.
    blur->addConstraint(uikit::LayoutConstraint::constraintWithItem(
        blur, attribute, uikit::LayoutRelation::equal, me, attribute, 1, 0));
  }
  // Alpha 0 matches the initial closed state; the first toggle fades the panel in.
  setAlpha(0);
  setBackgroundColor(uikit::Color::colorWithWhite(1, 0.35));
}

void SocialPanelView::changeColorForText(const std::shared_ptr<uikit::View>& view) { makeLabelsWhite(view); }

void SocialPanelView::runAnimation() { runAnimationWithBlock(nullptr); }

void SocialPanelView::runAnimationWithBlock(std::function<void(bool)> block) {
  std::weak_ptr<SocialPanelView> weak = self<SocialPanelView>();
  foundation::DispatchQueue::main().async([weak, block = std::move(block)] {
    auto panel = weak.lock();
    if (!panel) return;
    // The flag is toggled when the queued block runs, not at call time, so two calls in one turn
    // open and then close in order.
    panel->isOpen_ = !panel->isOpen_;
    const bool open = panel->isOpen_;
    uikit::View::animateWithDuration(
        kSlideDuration,
        [weak, open] {
          auto p = weak.lock();
          if (!p) return;
          p->setAlpha(open ? 1 : 0);
          if (auto constraint = p->socialPanelConstraint()) {
            // With the constants set, the panel goes from -170 (closed) to -50 (open).
            constraint->setConstant(open ? kOpenConstant : kClosedConstant);
          }
          // Laying out the superview inside the animation makes the constant change a slide
          // instead of a jump.
          if (auto parent = p->superview()) parent->layoutIfNeeded();
        },
        [block](bool finished) {
          // An interrupted animation never calls block; a finished one always passes true.
          if (finished && block) block(true);
        });
  });
}

}  // namespace tesvane
