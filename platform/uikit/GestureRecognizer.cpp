/*
 * Tracks the touches that reach a recognizer and turns the states its subclasses set into target
 * actions and dispatcher notices. The touch hooks only keep the list of tracked touches and the
 * last position of the first one; subclasses call them first and then pick a state. Each setState
 * call runs the actions that the new state calls for, then reports the recognizer to the shared
 * TouchDispatcher. reset and setEnabled(false) put the state back to possible and drop the tracked
 * touches.
 */
#include "platform/uikit/GestureRecognizer.h"

#include <algorithm>

#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/View.h"

namespace uikit {

GestureRecognizer::GestureRecognizer(std::weak_ptr<void> target, Action action) {
  addTarget(std::move(target), std::move(action));
}

void GestureRecognizer::addTarget(std::weak_ptr<void> target, Action action) {
  // hasTarget records whether a live target was given. An empty weak_ptr stores false, so its
  // action always runs. A target that was live when added is skipped once it expires.
  bool hasTarget = !target.expired();
  targets_.push_back(Target{std::move(target), hasTarget, std::move(action)});
}

void GestureRecognizer::setEnabled(bool e) {
  enabled_ = e;
  // Disabling while possible only clears the flag. A gesture in progress is cancelled first, so
  // continuous recognizers see a final cancelled action. Ended, cancelled and failed states are
  // simply reset.
  if (!e && state_ != GestureRecognizerState::possible) {
    if (state_ == GestureRecognizerState::began || state_ == GestureRecognizerState::changed) {
      setState(GestureRecognizerState::cancelled);
    }
    reset();
  }
}

void GestureRecognizer::setState(GestureRecognizerState s) {
  // Keeps this recognizer alive through the actions and the dispatcher call, in case one of them
  // drops the last other reference to it.
  auto keep = shared_from_this();
  state_ = s;
  switch (s) {
    case GestureRecognizerState::began:
      recognizedInSequence_ = true;
      // Discrete recognizers stay silent until ended. Only began and ended mark the sequence as
      // recognized; changed, cancelled and failed leave that flag as it was.
      if (!isDiscrete()) runActions();
      break;
    case GestureRecognizerState::changed:
      if (!isDiscrete()) runActions();
      break;
    case GestureRecognizerState::ended:
      recognizedInSequence_ = true;
      runActions();
      break;
    case GestureRecognizerState::cancelled:
      if (!isDiscrete()) runActions();
      break;
    default:
      break;
  }
  TouchDispatcher::shared().recognizerChanged(*this);
}

void GestureRecognizer::runActions() {
  auto keep = shared_from_this();
  // The loop runs over a copy, so an action may add or remove targets without breaking it.
  auto targets = targets_;
  for (const auto& t : targets) {
    if (t.hasTarget && t.target.expired()) continue;
    if (t.action) t.action(*this);
  }
}

bool GestureRecognizer::isSequenceOver() const {
  return state_ == GestureRecognizerState::ended || state_ == GestureRecognizerState::cancelled ||
         state_ == GestureRecognizerState::failed;
}

Point GestureRecognizer::locationInView(const std::shared_ptr<View>& view) const {
  // With no tracked touches it falls back to where the first touch was last seen, so a recognizer
  // that ended can still report where the finger lifted; Point{} if no touch was ever seen.
  if (touches_.empty()) return lastLocation_.has_value() ? convert(*lastLocation_, view) : Point{};
  double x = 0, y = 0;
  for (const auto& t : touches_) {
    Point p = t->locationInView(nullptr);
    x += p.x;
    y += p.y;
  }
  // For example, touches at (10,20) and (30,40) in window coordinates give (20,30), which is then
  // converted into the view.
  Point windowPoint{x / double(touches_.size()), y / double(touches_.size())};
  return convert(windowPoint, view);
}

Point GestureRecognizer::convert(Point windowPoint, const std::shared_ptr<View>& view) const {
  if (!view) return windowPoint;
  return view->convertPointFromView(windowPoint, nullptr);
}

void GestureRecognizer::touchesBegan(const Touches& touches, const Event&) {
  for (const auto& t : touches) {
    // A touch that is already tracked is not added twice.
    if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
  }
  // The last location follows the front touch, which may be one from an earlier call rather than
  // one of these.
  if (!touches_.empty()) lastLocation_ = touches_.front()->locationInView(nullptr);
}

void GestureRecognizer::touchesMoved(const Touches&, const Event&) {
  if (!touches_.empty()) lastLocation_ = touches_.front()->locationInView(nullptr);
}

void GestureRecognizer::touchesEnded(const Touches& touches, const Event&) {
  // The location is taken before the touches are removed, so lifting the last finger still leaves
  // its final position behind.
  if (!touches_.empty()) lastLocation_ = touches_.front()->locationInView(nullptr);
  for (const auto& t : touches)
    touches_.erase(std::remove(touches_.begin(), touches_.end(), t), touches_.end());
}

void GestureRecognizer::touchesCancelled(const Touches& touches, const Event&) {
  // A cancel removes the touches without updating the last location.
  for (const auto& t : touches)
    touches_.erase(std::remove(touches_.begin(), touches_.end(), t), touches_.end());
}

void GestureRecognizer::reset() {
  // The targets, the enabled flag, the sequence counters and the last location all survive a
  // reset.
  state_ = GestureRecognizerState::possible;
  touches_.clear();
}

}  // namespace uikit
