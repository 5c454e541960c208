#pragma once
#include <memory>

#include "platform/uikit/ViewController.h"

namespace tesvane {

// What the rewarded facade asks of a network wrapper.
class IRewardedInput {
 public:
  virtual ~IRewardedInput() = default;
  virtual void load() = 0;
  virtual bool isReady() const = 0;
  // Nothing without a loaded video.
  virtual void present(const std::shared_ptr<uikit::ViewController>& vc) = 0;
};

}  // namespace tesvane
