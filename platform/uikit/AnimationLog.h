#pragma once
#include <string>
#include <vector>

#include "platform/uikit/AnimationOptions.h"

namespace uikit {

class View;

// Test hook: every block animation, in order, with its timing and what it changed.
struct AnimationRecord {
  double duration = 0;
  double delay = 0;
  AnimationOptions options = 0;
  double repeatCount = 1;
  bool spring = false;
  double damping = 0;
  double velocity = 0;
  struct Change {
    const View* view;       // identity only; may be gone
    std::string viewClass;  // className() at the time
    std::string property;   // "center", "bounds", "alpha", "transform", "backgroundColor"
  };
  std::vector<Change> changes;
  bool changed(const View* view, const std::string& property) const;
};

class AnimationLog {
 public:
  static AnimationLog& shared();
  const std::vector<AnimationRecord>& records() const { return records_; }
  // Keeps the latest records only, so a long session does not grow without end.
  void append(AnimationRecord r);
  static constexpr std::size_t capacity = 2000;
  void clear() { records_.clear(); }

 private:
  std::vector<AnimationRecord> records_;
};

}  // namespace uikit
