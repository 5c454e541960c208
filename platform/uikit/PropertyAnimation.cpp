/*
 * Samples the property at time t by interpolating with its group's progress.
 */
#include "platform/uikit/PropertyAnimation.h"

#include "platform/uikit/AnimationGroup.h"

namespace uikit {

AnimatedValue PropertyAnimation::valueAt(double t) const {
  return interpolate(from_, to_, group_->progressAt(t));
}

}  // namespace uikit
