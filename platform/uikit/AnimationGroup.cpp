/*
 * Times one animation block. Its property animations read their eased progress from progressAt,
 * and start sets a run-loop timer for the end time that finishes the group. finish acts once: it
 * takes each animation off its layer and then calls the completion. When the last animation still
 * on a layer is removed early, animationRemoved cancels the timer and finishes with false on a
 * later main turn.
 */
#include "platform/uikit/AnimationGroup.h"

#include <cmath>
#include <limits>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Layer.h"
#include "platform/uikit/PropertyAnimation.h"

namespace uikit {

namespace {
// Example: ease-in turns 0.5 into 0.25. The default smoothstep, used for ease-in-out and any other
// curve, turns 0.25 into 0.15625 and 0.5 into 0.5.
double ease(double t, AnimationOptions options) {
  switch (options & AnimationOption::curveMask) {
    case AnimationOption::curveLinear:
      return t;
    case AnimationOption::curveEaseIn:
      return t * t;
    case AnimationOption::curveEaseOut:
      return 1 - (1 - t) * (1 - t);
    default:
      return t * t * (3 - 2 * t);
  }
}
}  // namespace

AnimationGroup::AnimationGroup(double beginTime, double delay, double duration, AnimationOptions options,
                               std::function<void(bool)> completion)
    : beginTime_(beginTime),
      delay_(delay),
      duration_(duration),
      options_(options),
      repeatCount_((options & AnimationOption::repeat) ? std::numeric_limits<double>::infinity() : 1),
      completion_(std::move(completion)) {}

double AnimationGroup::endTime() const {
  if (std::isinf(repeatCount_)) return std::numeric_limits<double>::infinity();
  // Example: begin 10, duration 2 and three repeats with autoreverse end at 10 + 2·3·2 = 22.
  return beginTime_ + duration_ * repeatCount_ * (autoreverses() ? 2 : 1);
}

double AnimationGroup::progressAt(double t) const {
  // A zero duration jumps straight to 1 once the begin time passes.
  if (t <= beginTime_ || duration_ <= 0) return t <= beginTime_ ? 0 : 1;
  if (t >= endTime()) return 1;
  double passes = (t - beginTime_) / duration_;
  double frac;
  if (autoreverses()) {
    // With autoreverse, passes 1.5 gives 0.5 on the way back, and passes 0.3 gives 0.3.
    double cycle = std::fmod(passes, 2.0);
    frac = cycle <= 1 ? cycle : 2 - cycle;
  } else {
    frac = std::fmod(passes, 1.0);
  }
  return ease(frac, options_);
}

void AnimationGroup::add(const std::shared_ptr<PropertyAnimation>& a) { animations_.push_back(a); }

void AnimationGroup::start() {
  double end = endTime();
  // A repeating group never completes on its own; only removal of its animations finishes it.
  if (std::isinf(end)) return;  // runs until removed
  auto self = shared_from_this();
  double now = foundation::RunLoop::main().now();
  if (duration_ <= 0 && delay_ <= 0) {
    // With nothing to wait for, the group finishes on the next main turn rather than inside run.
    foundation::DispatchQueue::main().async([self] { self->finish(self->finished_, false); });
    return;
  }
  // The wait is end - now. The captured self keeps the group alive until the timer fires.
  timer_ = foundation::RunLoop::main().postAfter(end - now, [self] {
    self->timer_ = 0;
    self->finish(self->finished_, false);
  });
}

void AnimationGroup::animationRemoved(const PropertyAnimation*) {
  // Any removal marks the group unfinished, so its completion reports false even when the timer
  // ends it.
  finished_ = false;
  if (done_) return;
  for (auto& w : animations_) {
    auto a = w.lock();
    if (a && a->layer()) return;  // others still run; the timer completes the group
  }
  if (timer_) {
    foundation::RunLoop::main().cancel(timer_);
    timer_ = 0;
  }
  finish(false, true);
}

void AnimationGroup::finish(bool finished, bool postToMain) {
  if (done_) return;
  done_ = true;
  // Presentation snaps to the model: take the animations off their layers.
  for (auto& w : animations_) {
    if (auto a = w.lock()) {
      if (auto* layer = a->layer()) {
        a->clearLayer();
        layer->detachAnimation(a.get());
      }
    }
  }
  animations_.clear();
  // Moved out and cleared, so the completion is released with the group's other state and can run
  // only once.
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (!completion) return;
  if (postToMain) {
    foundation::DispatchQueue::main().async([completion, finished] { completion(finished); });
  } else {
    completion(finished);
  }
}

}  // namespace uikit
