#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/AnimationOptions.h"

namespace uikit {

class PropertyAnimation;

// The animations made by one animation block, with their shared timing and the block's completion.
// The completion runs once: finished = true when every animation ran its course, false when any was removed.
class AnimationGroup : public std::enable_shared_from_this<AnimationGroup> {
 public:
  AnimationGroup(double beginTime, double delay, double duration, AnimationOptions options,
                 std::function<void(bool)> completion);

  double beginTime() const { return beginTime_; }  // when the first pass starts (delay included)
  double duration() const { return duration_; }
  double delay() const { return delay_; }
  AnimationOptions options() const { return options_; }
  bool autoreverses() const { return (options_ & AnimationOption::autoreverse) != 0; }
  // Passes; infinity repeats until removed.
  double repeatCount() const { return repeatCount_; }
  void setRepeatCount(double n) { repeatCount_ = n; }
  // When the last pass ends (infinity when repeating for ever).
  double endTime() const;
  // Eased progress of a pass (0...1) at clock time t, reversed on the way back when autoreversing.
  double progressAt(double t) const;

  void add(const std::shared_ptr<PropertyAnimation>& a);
  // Schedules the completion (after the block ran).
  void start();
  // An animation left its layer before its end.
  void animationRemoved(const PropertyAnimation* a);

 private:
  void finish(bool finished, bool postToMain);

  double beginTime_;
  double delay_;
  double duration_;
  AnimationOptions options_;
  double repeatCount_ = 1;
  std::function<void(bool)> completion_;
  std::vector<std::weak_ptr<PropertyAnimation>> animations_;
  bool finished_ = true;
  bool done_ = false;
  std::uint64_t timer_ = 0;
};

}  // namespace uikit
