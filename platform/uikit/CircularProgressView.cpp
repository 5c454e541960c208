/*
 * Stores a progress value clamped to 0...1 and its last animation duration.
 */
#include "platform/uikit/CircularProgressView.h"

#include <algorithm>

namespace uikit {

void CircularProgressView::setValue(double v, bool animated, double duration) {
  value_ = std::clamp(v, 0.0, 1.0);
  // A change that is not animated records zero.
  lastDuration_ = animated ? duration : 0;
}

}  // namespace uikit
