/*
 * One shared, bounded log of block-animation records; a record can tell whether it changed a given
 * property of a given view.
 */
#include "platform/uikit/AnimationLog.h"

namespace uikit {

bool AnimationRecord::changed(const View* view, const std::string& property) const {
  for (const auto& c : changes) {
    if (c.view == view && c.property == property) return true;
  }
  return false;
}

void AnimationLog::append(AnimationRecord r) {
  // When 2000 records are held, the oldest 1000 are erased before the push, which leaves 1001.
  if (records_.size() >= capacity) records_.erase(records_.begin(), records_.begin() + capacity / 2);
  records_.push_back(std::move(r));
}

AnimationLog& AnimationLog::shared() {
  static AnimationLog log;
  return log;
}

}  // namespace uikit
