/*
 * Implements the single busy overlay: a full-window view with a centred spinner, added to the key
 * window on start, then faded out and torn down on stop. A generation counter, bumped by start,
 * stop and reset, lets a fade's completion tell whether it is still the latest call. stopping_
 * keeps a second stop from starting another fade.
 */
#include "platform/uikit/ActivityOverlay.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace uikit {

std::shared_ptr<View> ActivityOverlayView::hitTest(Point point, const Event*) {
  // Swallows touches at any alpha while it is on screen.
  if (isHidden() || !pointInside(point)) return nullptr;
  return self<View>();
}

ActivityOverlay& ActivityOverlay::shared() {
  static ActivityOverlay overlay;
  return overlay;
}

void ActivityOverlay::startAnimating(const ActivityData& data) {
  auto window = Application::sharedApplication().keyWindow();
  // Without a key window the call only logs, and the state stays as it was.
  if (!window) {
    foundation::print("activity overlay: no key window");
    return;
  }
  // The bump makes a fade still running from an earlier stop do nothing when it ends, so a start
  // during the fade keeps the view.
  ++generation_;
  stopping_ = false;
  if (!view_) {
    view_ = std::make_shared<ActivityOverlayView>(window->bounds());
    view_->setAccessibilityIdentifier("activityOverlay");
    view_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    indicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::whiteLarge);
    view_->addSubview(indicator_);
  }
  // Cancels a fade in progress before the alpha is set again below.
  view_->layer()->removeAllAnimations();
  view_->setFrame(window->bounds());
  view_->setBackgroundColor(data.backgroundColor);
  view_->setAlpha(data.alpha);
  Rect b = view_->bounds();
  // Example: with 320×480 bounds and a 60×60 size, the indicator frame is (130, 210, 60, 60).
  indicator_->setFrame(Rect(b.midX() - data.size.width / 2, b.midY() - data.size.height / 2, data.size.width,
                            data.size.height));
  indicator_->setColor(data.color);
  indicator_->startAnimating();
  window->addSubview(view_);  // in front of everything, also when it already shows
}

void ActivityOverlay::stopAnimating() {
  if (!view_ || stopping_) return;
  stopping_ = true;
  // A start or reset before the fade ends changes generation_, and the completion then returns
  // early.
  auto gen = ++generation_;
  auto v = view_;
  View::animateWithDuration(
      fadeDuration, [v] { v->setAlpha(0); },
      [this, gen](bool) {
        // The view check covers a reset that did not come through start.
        if (gen != generation_ || !view_) return;
        indicator_->stopAnimating();
        view_->removeFromSuperview();
        view_.reset();
        indicator_.reset();
        stopping_ = false;
      });
}

void ActivityOverlay::reset() {
  // Unlike stop, this removes the view at once with no fade.
  if (view_) view_->removeFromSuperview();
  view_.reset();
  indicator_.reset();
  stopping_ = false;
  ++generation_;
}

}  // namespace uikit
