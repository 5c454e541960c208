/*
 * Recognises one or more taps made with up to the required number of fingers. touchesBegan records
 * where the first touch went down and fails when more fingers than required are down; touchesMoved
 * and touchesEnded fail once that touch drifts more than allowableMovement from it. Each completed
 * tap, with all fingers up, counts toward tapsRequired_. Short of that count, a delayed check on
 * the main queue fails the recognizer unless waitGeneration_ has changed since, and every
 * touch-down or reset changes it.
 */
#include "platform/uikit/TapGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/DispatchQueue.h"

namespace uikit {

void TapGestureRecognizer::touchesBegan(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  ++waitGeneration_;  // a next tap arrived in time
  if (long(numberOfTouches()) > touchesRequired_) {
    setState(GestureRecognizerState::failed);
    return;
  }
  if (!touches.empty()) start_ = touches.front()->locationInView(nullptr);
}

void TapGestureRecognizer::touchesMoved(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesMoved(touches, event);
  if (state() != GestureRecognizerState::possible || touches.empty()) return;
  Point p = touches.front()->locationInView(nullptr);
  if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement)
    setState(GestureRecognizerState::failed);
}

void TapGestureRecognizer::touchesEnded(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesEnded(touches, event);
  if (state() != GestureRecognizerState::possible || touches.empty()) return;
  Point p = touches.front()->locationInView(nullptr);
  // The touch-up point is checked too, since a finger can jump without any move being delivered.
  if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement) {
    setState(GestureRecognizerState::failed);
    return;
  }
  if (numberOfTouches() > 0) return;  // wait for the last finger
  if (++taps_ >= tapsRequired_) {
    setState(GestureRecognizerState::ended);
    return;
  }
  // Wait for the next tap; fail when it does not come in time.
  auto gen = ++waitGeneration_;
  // A weak reference lets the delayed check skip a recognizer that was destroyed before the check
  // fires.
  std::weak_ptr<TapGestureRecognizer> weak =
      std::static_pointer_cast<TapGestureRecognizer>(shared_from_this());
  foundation::DispatchQueue::main().asyncAfter(maximumTapInterval, [weak, gen] {
    auto g = weak.lock();
    // The check is stale when another touch began or reset ran since it was scheduled, or when the
    // state already left possible.
    if (!g || g->waitGeneration_ != gen || g->state() != GestureRecognizerState::possible) return;
    g->setState(GestureRecognizerState::failed);
  });
}

void TapGestureRecognizer::touchesCancelled(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesCancelled(touches, event);
  setState(GestureRecognizerState::failed);
}

void TapGestureRecognizer::reset() {
  GestureRecognizer::reset();
  taps_ = 0;
  ++waitGeneration_;
}

}  // namespace uikit
