#pragma once
#include <memory>

#include "ads/IRewardedInput.h"
#include "ads/IRewardedOutput.h"
#include "platform/admob/RewardedAd.h"

namespace tesvane {

// The AdMob rewarded wrapper. Ad unit: the remote "admob_reward", else the built-in setting. The reward is
// reported once per presentation, when the network says it was earned; the impression earns nothing.
class AdmobRewarded : public IRewardedInput,
                      public admob::FullScreenContentDelegate,
                      public std::enable_shared_from_this<AdmobRewarded> {
 public:
  explicit AdmobRewarded(std::weak_ptr<IRewardedOutput> output) : output_(std::move(output)) {}

  const std::shared_ptr<admob::RewardedAd>& rewardedAd() const { return rewardedAd_; }
  void load() override;
  // A video that has not been shown yet.
  bool isReady() const override { return rewardedAd_ != nullptr; }
  void present(const std::shared_ptr<uikit::ViewController>& vc) override;

  void adDidRecordImpression() override;
  void adDidDismissFullScreenContent() override;
  void didFailToPresentFullScreenContentWithError(const foundation::Error& error) override;
  void adDidRecordClick() override;

 private:
  std::shared_ptr<IRewardedOutput> output() const { return output_.lock(); }
  void earned();

  std::shared_ptr<admob::RewardedAd> rewardedAd_;
  // The video on screen; it shows once.
  std::shared_ptr<admob::RewardedAd> presented_;
  bool rewardReported_ = false;
  std::weak_ptr<IRewardedOutput> output_;
};

}  // namespace tesvane
