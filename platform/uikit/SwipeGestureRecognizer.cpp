/*
 * Recognizes a swipe from the first touch only: touch-down records where and when it began, and
 * each move or lift measures the distance since then. The axis with the larger move decides the
 * direction. The gesture ends when that direction is in the mask and fails otherwise. Running out
 * of time, lifting without a swipe, or a cancel all fail it.
 */
#include "platform/uikit/SwipeGestureRecognizer.h"

#include <cmath>

namespace uikit {

void SwipeGestureRecognizer::touchesBegan(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  if (touches.empty()) return;
  start_ = touches.front()->locationInView(nullptr);
  startTime_ = touches.front()->timestamp();
}

void SwipeGestureRecognizer::check(const Touches& touches, bool final) {
  // Once ended or failed, later touches change nothing.
  if (state() != GestureRecognizerState::possible || touches.empty()) return;
  const auto& t = touches.front();
  if (t->timestamp() - startTime_ > maximumDuration) {
    setState(GestureRecognizerState::failed);
    return;
  }
  Point p = t->locationInView(nullptr);
  double dx = p.x - start_.x, dy = p.y - start_.y;
  unsigned hit = 0;
  // Example: a move from (0, 0) to (60, 20) within 0.5 s is a right swipe; a move to (50, 50)
  // picks neither axis.
  if (std::abs(dx) >= minimumDistance && std::abs(dx) > std::abs(dy)) {
    hit = unsigned(dx > 0 ? SwipeDirection::right : SwipeDirection::left);
  } else if (std::abs(dy) >= minimumDistance && std::abs(dy) > std::abs(dx)) {
    hit = unsigned(dy > 0 ? SwipeDirection::down : SwipeDirection::up);
  }
  if (hit != 0) {
    setState((hit & direction_) ? GestureRecognizerState::ended : GestureRecognizerState::failed);
  } else if (final) {
    setState(GestureRecognizerState::failed);
  }
}

void SwipeGestureRecognizer::touchesMoved(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesMoved(touches, event);
  check(touches, false);
}

void SwipeGestureRecognizer::touchesEnded(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesEnded(touches, event);
  check(touches, true);
}

void SwipeGestureRecognizer::touchesCancelled(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesCancelled(touches, event);
  if (state() == GestureRecognizerState::possible) setState(GestureRecognizerState::failed);
}

}  // namespace uikit
