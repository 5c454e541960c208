/*
 * Loads and shows AdMob rewarded videos one at a time and reports each step to a weakly held
 * output. A loaded video waits in `rewardedAd_`; `present` moves it to `presented_` and clears the
 * reward flag. The network's reward callback then reports the reward at most once. Nothing here
 * loads the next video; that is left to the output.
 */
#include "ads/AdmobRewarded.h"

#include "ads/AdSupport.h"
#include "catalogue/ResourceManager.h"
#include "platform/foundation/Console.h"

namespace tesvane {

void AdmobRewarded::load() {
  auto self = shared_from_this();
  admob::RewardedAd::loadWithAdUnitID(
      ResourceManager::adUnitID(ResourceID::admob_reward), AdSupport::admobRequest(),
      [self](std::shared_ptr<admob::RewardedAd> ad, std::optional<foundation::Error> error) {
        // A load error asks the output to `switchRewardAd`, while an empty answer with no error
        // reports `rewardAdDidFailToLoad`.
        if (error) {
          foundation::print("rewardedad - Failed to load rewarded ad with error: " +
                            error->localizedDescription);
          if (auto out = self->output()) out->switchRewardAd();
          return;
        }
        if (!ad) {
          if (auto out = self->output()) out->rewardAdDidFailToLoad();
          return;
        }
        self->rewardedAd_ = std::move(ad);
        // Before the report: a delegate that presents at once must already hear the video's callbacks.
        self->rewardedAd_->setFullScreenContentDelegate(self->weak_from_this());
        if (auto out = self->output()) out->rewardAdReceived();
        foundation::print("Rewarded ad loaded.");
      });
}

void AdmobRewarded::present(const std::shared_ptr<uikit::ViewController>& vc) {
  if (!rewardedAd_) return;
  presented_ = std::move(rewardedAd_);
  rewardedAd_ = nullptr;
  // The flag is reset for each presentation, so every shown video can report its reward once.
  rewardReported_ = false;
  std::weak_ptr<AdmobRewarded> weak = weak_from_this();
  auto ad = presented_;
  // The reward handler holds the wrapper weakly, so a reward arriving after the wrapper is freed
  // is dropped.
  ad->presentFromRootViewController(vc, [weak] {
    if (auto me = weak.lock()) me->earned();
  });
}

void AdmobRewarded::earned() {
  // A repeated reward callback for the same presentation is ignored.
  if (rewardReported_) return;
  rewardReported_ = true;
  if (auto out = output()) out->rewardAdUserSaw();
}

void AdmobRewarded::adDidRecordImpression() { foundation::print("rewardedad - impression"); }

void AdmobRewarded::adDidDismissFullScreenContent() {
  // Closing the video does not load another, so `isReady` stays false until `load` is called
  // again.
  presented_ = nullptr;
  if (auto out = output()) out->rewardAdDidClose();
}

void AdmobRewarded::didFailToPresentFullScreenContentWithError(const foundation::Error& error) {
  foundation::print("rewardedad - failed to present: " + error.localizedDescription);
  presented_ = nullptr;
  // A video that fails to present gets the same `switchRewardAd` as a load error.
  if (auto out = output()) out->switchRewardAd();
}

void AdmobRewarded::adDidRecordClick() { AdSupport::logClick("reward"); }

}  // namespace tesvane
