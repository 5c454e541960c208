#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/AnimatedValue.h"
#include "platform/uikit/AnimationOptions.h"

namespace uikit {

class Layer;

// Runs animation blocks: while a block runs, every change of an animatable property of a view's layer
// becomes an animation of the block's group.
class AnimationEngine {
 public:
  struct Parameters {
    double duration = 0;
    double delay = 0;
    AnimationOptions options = 0;
    bool spring = false;
    double damping = 0;
    double velocity = 0;
  };
  static void run(const Parameters& p, const std::function<void()>& animations,
                  std::function<void(bool)> completion);
  static void performWithoutAnimation(const std::function<void()>& block);
  static void setRepeatCount(double n);
  static bool enabled();
  static void setEnabled(bool e);
  // Called by layers after a model change; `from` is the presentation value just before it.
  static void propertyChanged(Layer& layer, const char* key, const AnimatedValue& from,
                              const AnimatedValue& to);
};

}  // namespace uikit
