/*
 * Tracks one drag in window coordinates: the touch-down point, the latest point, and a short trail
 * of timestamped samples. Moves drive the state: possible until the finger is 10 pt from the
 * start, then began or failed as shouldBegin decides, then changed on each move. Lifting ends a
 * started gesture and cancelling cancels it; either fails one that never started. Translation and
 * velocity are converted into a view's coordinates only when asked.
 */
#include "platform/uikit/PanGestureRecognizer.h"

#include <cmath>

#include "platform/uikit/View.h"

namespace uikit {

void PanGestureRecognizer::sample(const Touches& touches) {
  if (touches.empty()) return;
  // Only the first touch in the set is followed.
  current_ = touches.front()->locationInView(nullptr);
  double t = touches.front()->timestamp();
  // Events at the same instant (a move and the lift) are one sample, so the velocity keeps the last motion.
  if (!samples_.empty() && samples_.back().time == t) {
    samples_.back().location = current_;
    return;
  }
  samples_.push_back(Sample{t, current_});
  // Keep the newest sample at or before the window's start, and everything after it.
  while (samples_.size() > 2 && samples_[1].time <= t - velocityWindow) samples_.erase(samples_.begin());
}

Point PanGestureRecognizer::translationInView(const std::shared_ptr<View>& view) const {
  if (!view) return Point{current_.x - start_.x, current_.y - start_.y};
  // Both ends are converted, not their difference, so the view's offset from the window cancels.
  Point a = view->convertPointFromView(start_, nullptr);
  Point b = view->convertPointFromView(current_, nullptr);
  return Point{b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const std::shared_ptr<View>& view) {
  Point now = translationInView(view);
  // Move the start so the translation reads as asked (window units; scale transforms are rare here).
  start_.x += now.x - translation.x;
  start_.y += now.y - translation.y;
}

Point PanGestureRecognizer::velocityInView(const std::shared_ptr<View>& view) const {
  // A tap without movement, or samples with no elapsed time, read zero velocity.
  if (samples_.size() < 2) return Point{};
  const auto& a = samples_.front();
  const auto& b = samples_.back();
  double dt = b.time - a.time;
  if (dt <= 0) return Point{};
  Point pa = view ? view->convertPointFromView(a.location, nullptr) : a.location;
  Point pb = view ? view->convertPointFromView(b.location, nullptr) : b.location;
  return Point{(pb.x - pa.x) / dt, (pb.y - pa.y) / dt};
}

void PanGestureRecognizer::touchesBegan(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  // Only a touch-down while still possible resets the start and the trail.
  if (touches.empty() || state() != GestureRecognizerState::possible) return;
  start_ = touches.front()->locationInView(nullptr);
  samples_.clear();
  sample(touches);
}

void PanGestureRecognizer::touchesMoved(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesMoved(touches, event);
  sample(touches);
  auto s = state();
  if (s == GestureRecognizerState::possible) {
    // Straight-line distance: a move of (6, 8) is exactly 10 pt and starts the gesture.
    if (std::hypot(current_.x - start_.x, current_.y - start_.y) >= hysteresis) {
      const bool begins = !shouldBegin_ || shouldBegin_(Point{current_.x - start_.x, current_.y - start_.y});
      setState(begins ? GestureRecognizerState::began : GestureRecognizerState::failed);
    }
  } else if (s == GestureRecognizerState::began || s == GestureRecognizerState::changed) {
    setState(GestureRecognizerState::changed);
  }
}

void PanGestureRecognizer::touchesEnded(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesEnded(touches, event);
  // The lift is sampled so the velocity ends at the final position.
  sample(touches);
  auto s = state();
  if (s == GestureRecognizerState::began || s == GestureRecognizerState::changed) {
    setState(GestureRecognizerState::ended);
  } else if (s == GestureRecognizerState::possible) {
    setState(GestureRecognizerState::failed);
  }
}

void PanGestureRecognizer::touchesCancelled(const Touches& touches, const Event& event) {
  GestureRecognizer::touchesCancelled(touches, event);
  auto s = state();
  if (s == GestureRecognizerState::began || s == GestureRecognizerState::changed) {
    setState(GestureRecognizerState::cancelled);
  } else if (s == GestureRecognizerState::possible) {
    setState(GestureRecognizerState::failed);
  }
}

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  // start_ and current_ are kept here; the next touch-down sets them again.
  samples_.clear();
}

}  // namespace uikit
