#pragma once
#include <memory>

#include "platform/uikit/ViewController.h"

namespace tesvane {

// What the interstitial facade asks of a network wrapper.
class IInterstitialInput {
 public:
  virtual ~IInterstitialInput() = default;
  virtual bool isReady() const = 0;
  virtual void load() = 0;
  // Nothing without a loaded ad.
  virtual void present(const std::shared_ptr<uikit::ViewController>& vc) = 0;
};

}  // namespace tesvane
