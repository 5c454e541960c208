/*
 * Recognises a press by force. Begin and move events compare the first touch's force, as a
 * fraction of the hardware maximum, against the threshold, and end the gesture once it is reached.
 * Lifting or cancelling while the gesture is still possible makes it fail, so the base class can
 * reset it for the next touch.
 */
#include "viewkit/ForceTouchGestureRecognizer.h"

namespace tesvane {

using uikit::GestureRecognizerState;

// Target and action go straight to the base recogniser, which calls the action when the state
// reaches ended.
ForceTouchGestureRecognizer::ForceTouchGestureRecognizer(std::weak_ptr<void> target, Action action)
    : uikit::GestureRecognizer(std::move(target), std::move(action)) {}

void ForceTouchGestureRecognizer::handleForce(const uikit::Touches& touches) {
  // Only the first touch counts; an empty set or a null first entry is ignored.
  if (touches.empty() || !touches.front()) return;
  const auto& touch = *touches.front();
  // A zero maximum means the hardware cannot sense force, and this check also keeps the division
  // below from dividing by zero.
  if (touch.force() == 0 || touch.maximumPossibleForce() == 0) return;
  // Fires once a sequence: after ended the recognizer waits for the next touch-down.
  if (state() != GestureRecognizerState::possible) return;
  // With the 0.75 threshold, a force of 4.5 out of a possible 6.0 gives exactly 0.75 and fires.
  if (touch.force() / touch.maximumPossibleForce() >= threshold_) setState(GestureRecognizerState::ended);
}

void ForceTouchGestureRecognizer::touchesBegan(const uikit::Touches& touches, const uikit::Event& event) {
  uikit::GestureRecognizer::touchesBegan(touches, event);
  handleForce(touches);
}

void ForceTouchGestureRecognizer::touchesMoved(const uikit::Touches& touches, const uikit::Event& event) {
  uikit::GestureRecognizer::touchesMoved(touches, event);
  handleForce(touches);
}

void ForceTouchGestureRecognizer::touchesEnded(const uikit::Touches& touches, const uikit::Event& event) {
  uikit::GestureRecognizer::touchesEnded(touches, event);
  // A lift before the threshold fails the gesture; after a success the state is no longer possible
  // and is left alone.
  if (state() == GestureRecognizerState::possible) setState(GestureRecognizerState::failed);
}

void ForceTouchGestureRecognizer::touchesCancelled(const uikit::Touches& touches, const uikit::Event& event) {
  uikit::GestureRecognizer::touchesCancelled(touches, event);
  if (state() == GestureRecognizerState::possible) setState(GestureRecognizerState::failed);
}

}  // namespace tesvane
