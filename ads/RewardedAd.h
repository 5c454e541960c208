#pragma once
#include <memory>

#include "ads/IRewardedInput.h"
#include "ads/IRewardedOutput.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The process-wide rewarded-video facade. Each request starts with AdMob; an AdMob failure moves that
// request to AppLovin MAX; every close or failure drops the wrapper, so the next request starts again with
// AdMob. The facade is also the wrappers' output: it forwards their reports to its delegate and logs the
// reward.
class RewardedAd : public IRewardedOutput, public std::enable_shared_from_this<RewardedAd> {
 public:
  static std::shared_ptr<RewardedAd> shared();

  std::shared_ptr<RewardedAdDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<RewardedAdDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<IRewardedInput>& rewarded() const { return rewarded_; }

  // NO without a wrapper.
  bool isReady() const;
  void createRewardAd();
  void presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc);

  void switchRewardAd() override;
  void rewardAdReceived() override;
  void rewardAdUserSaw() override;
  void rewardAdDidClose() override;
  void rewardAdDidFailToLoad() override;

  // Test hook: the next `shared` makes a fresh facade.
  static void resetSharedForTesting();

 private:
  std::weak_ptr<RewardedAdDelegate> delegate_;
  std::shared_ptr<IRewardedInput> rewarded_;
};

}  // namespace tesvane
