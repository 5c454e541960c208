#pragma once
#include "ads/RewardedAdDelegate.h"

namespace tesvane {

// What a rewarded wrapper reports to its facade: the delegate's four messages, and the AdMob failure that
// moves the facade to AppLovin MAX.
class IRewardedOutput : public RewardedAdDelegate {
 public:
  virtual void switchRewardAd() = 0;
};

}  // namespace tesvane
