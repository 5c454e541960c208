/*
 * Implements a touch that keeps its current and previous positions in window coordinates and
 * converts them to a view's coordinates on request.
 */
#include "platform/uikit/Touch.h"

#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

namespace uikit {

Touch::Touch(std::shared_ptr<View> view, Point windowLocation, double timestamp, double force,
             double maximumPossibleForce)
    : windowLocation_(windowLocation),
      previousWindowLocation_(windowLocation),
      timestamp_(timestamp),
      force_(force),
      maximumPossibleForce_(maximumPossibleForce),
      view_(view) {
  // The window is captured at touch-down and held weakly, like the view.
  if (view) window_ = view->window();
}

Point Touch::locationInView(const std::shared_ptr<View>& view) const {
  if (!view) return windowLocation_;
  return view->convertPointFromView(windowLocation_, nullptr);
}

Point Touch::previousLocationInView(const std::shared_ptr<View>& view) const {
  if (!view) return previousWindowLocation_;
  return view->convertPointFromView(previousWindowLocation_, nullptr);
}

void Touch::update(TouchPhase phase, Point windowLocation, double timestamp, double force) {
  // The old position becomes the previous one before the new one is stored, so
  // previousLocationInView always reflects the last single step.
  previousWindowLocation_ = windowLocation_;
  windowLocation_ = windowLocation;
  phase_ = phase;
  timestamp_ = timestamp;
  force_ = force;
}

}  // namespace uikit
