#include "platform/uikit/AnimationLog.h"

namespace uikit {

bool AnimationRecord::changed(const View* view, const std::string& property) const {
  for (const auto& c : changes) {
    if (c.view == view && c.property == property) return true;
  }
  return false;
}

AnimationLog& AnimationLog::shared() {
  static AnimationLog log;
  return log;
}

}  // namespace uikit
