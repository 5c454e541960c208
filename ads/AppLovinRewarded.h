/*
 * Declares the AppLovin MAX rewarded wrapper, which sits between the rewarded facade's input
 * interface and the network's delegate callbacks. It must be owned by a shared pointer because it
 * hands out a weak reference to itself.
 */
#pragma once
#include <memory>

#include "ads/IRewardedInput.h"
#include "ads/IRewardedOutput.h"
#include "platform/applovin/MAFullscreenAd.h"

namespace tesvane {

// The AppLovin MAX rewarded wrapper; reports the reward once per presentation.
class AppLovinRewarded : public IRewardedInput,
                         public applovin::MARewardedAdDelegate,
                         public std::enable_shared_from_this<AppLovinRewarded> {
 public:
  explicit AppLovinRewarded(std::weak_ptr<IRewardedOutput> output) : output_(std::move(output)) {}

  const std::shared_ptr<applovin::MARewardedAd>& rewardedAd() const { return rewardedAd_; }
  void load() override;
  bool isReady() const override { return rewardedAd_ && rewardedAd_->isReady(); }
  // Shown with the unit id as its placement.
  void present(const std::shared_ptr<uikit::ViewController>& vc) override;

  void didLoadAd() override;
  void didFailToLoadAdForAdUnitIdentifier(const std::string& unitId, const foundation::Error& error) override;
  void didRewardUser() override;
  void didHideAd() override;
  void didFailToDisplayAd(const foundation::Error& error) override;
  void didClickAd() override;

 private:
  // Weak, so this wrapper does not keep alive the facade that owns it; messages are dropped once
  // the facade is gone.
  std::weak_ptr<IRewardedOutput> output_;
  std::shared_ptr<applovin::MARewardedAd> rewardedAd_;
  // Set by the first reward callback after present and cleared again by the next present.
  bool rewardReported_ = false;
};

}  // namespace tesvane
