#pragma once
#include <memory>
#include <string>

#include "platform/uikit/AnimatedValue.h"

namespace uikit {

class AnimationGroup;
class Layer;

// One animated property of one layer: from the presentation value at the change to the new model value.
class PropertyAnimation {
 public:
  PropertyAnimation(std::string key, AnimatedValue from, AnimatedValue to,
                    std::shared_ptr<AnimationGroup> group, Layer* layer)
      : key_(std::move(key)),
        from_(std::move(from)),
        to_(std::move(to)),
        group_(std::move(group)),
        layer_(layer) {}

  const std::string& key() const { return key_; }
  const AnimatedValue& from() const { return from_; }
  const AnimatedValue& to() const { return to_; }
  AnimatedValue valueAt(double t) const;
  const std::shared_ptr<AnimationGroup>& group() const { return group_; }
  Layer* layer() const { return layer_; }
  void clearLayer() { layer_ = nullptr; }

 private:
  std::string key_;
  AnimatedValue from_;
  AnimatedValue to_;
  std::shared_ptr<AnimationGroup> group_;
  Layer* layer_;
};

}  // namespace uikit
