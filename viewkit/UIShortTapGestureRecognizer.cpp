/*
 * Fails a tap whose finger stays down too long: each touch-down schedules a check tapMaxDelay
 * later, and reset bumps sequence_ so checks left over from earlier sequences do nothing.
 */
#include "viewkit/UIShortTapGestureRecognizer.h"

#include "platform/foundation/DispatchQueue.h"

namespace tesvane {

UIShortTapGestureRecognizer::UIShortTapGestureRecognizer(std::weak_ptr<void> target, Action action)
    : uikit::TapGestureRecognizer(std::move(target), std::move(action)) {}

void UIShortTapGestureRecognizer::touchesBegan(const uikit::Touches& touches, const uikit::Event& event) {
  uikit::TapGestureRecognizer::touchesBegan(touches, event);
  std::weak_ptr<UIShortTapGestureRecognizer> weak = weakSelf<UIShortTapGestureRecognizer>();
  // Records which sequence this check belongs to.
  std::uint64_t scheduledIn = sequence_;
  foundation::DispatchQueue::main().asyncAfter(tapMaxDelay_, [weak, scheduledIn] {
    auto self = weak.lock();
    if (!self) return;
    if (self->sequence_ != scheduledIn) return;
    // A tap already recognised is left alone; otherwise a finger still down after 0.2 s fails the
    // recognizer.
    if (self->state() == uikit::GestureRecognizerState::ended) return;
    self->setState(uikit::GestureRecognizerState::failed);
  });
}

void UIShortTapGestureRecognizer::reset() {
  uikit::TapGestureRecognizer::reset();
  ++sequence_;
}

}  // namespace tesvane
