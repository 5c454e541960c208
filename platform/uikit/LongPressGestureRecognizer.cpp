/*
 * Recognizes a press held in place: touch-down records the start point and schedules a check after
 * the minimum duration, and that check moves the recognizer to began only if the same press is
 * still possible and touches remain. A generation counter is bumped on each touch-down, touch-up,
 * cancel and reset. A check from an earlier press sees a mismatch and does nothing. Moving too far
 * before the check fails the press; moves after it report changed.
 */
#include "platform/uikit/LongPressGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/DispatchQueue.h"

namespace uikit {

void LongPressGestureRecognizer::touchesBegan(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  if (touches.empty() || state() != GestureRecognizerState::possible) return;
  start_ = touches.front()->locationInView(nullptr);
  // The delayed check captures this value, so a press lifted and pressed again before the delay
  // ends fires only for the newer press.
  auto gen = ++generation_;
  std::weak_ptr<LongPressGestureRecognizer> weak =
      std::static_pointer_cast<LongPressGestureRecognizer>(shared_from_this());
  foundation::DispatchQueue::main().asyncAfter(minimumPressDuration_, [weak, gen] {
    auto g = weak.lock();
    if (!g || g->generation_ != gen || g->state() != GestureRecognizerState::possible) return;
    if (g->numberOfTouches() > 0) g->setState(GestureRecognizerState::began);
  });
}

void LongPressGestureRecognizer::touchesMoved(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesMoved(touches, event);
  if (touches.empty()) return;
  Point p = touches.front()->locationInView(nullptr);
  auto s = state();
  if (s == GestureRecognizerState::possible) {
    // Distance is measured in window coordinates from the first touch's position at touch-down,
    // against the straight-line allowance.
    if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_)
      setState(GestureRecognizerState::failed);
  } else if (s == GestureRecognizerState::began || s == GestureRecognizerState::changed) {
    setState(GestureRecognizerState::changed);
  }
}

void LongPressGestureRecognizer::touchesEnded(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesEnded(touches, event);
  // Invalidates any scheduled check, so lifting before the delay fails the press instead of
  // letting it begin later.
  ++generation_;
  auto s = state();
  if (s == GestureRecognizerState::began || s == GestureRecognizerState::changed) {
    setState(GestureRecognizerState::ended);
  } else if (s == GestureRecognizerState::possible) {
    setState(GestureRecognizerState::failed);
  }
}

void LongPressGestureRecognizer::touchesCancelled(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesCancelled(touches, event);
  ++generation_;
  auto s = state();
  if (s == GestureRecognizerState::began || s == GestureRecognizerState::changed) {
    setState(GestureRecognizerState::cancelled);
  } else if (s == GestureRecognizerState::possible) {
    setState(GestureRecognizerState::failed);
  }
}

void LongPressGestureRecognizer::reset() {
  GestureRecognizer::reset();
  ++generation_;
}

}  // namespace uikit
