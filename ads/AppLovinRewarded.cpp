/*
 * Wraps the AppLovin MAX rewarded ad for the rewarded facade. load takes the unit's shared ad and
 * registers this object weakly as its delegate, present shows it, and each callback goes on to the
 * output. Load and display failures are both reported as rewardAdDidFailToLoad, and nothing is
 * retried here.
 */
#include "ads/AppLovinRewarded.h"

#include "ads/AdSupport.h"
#include "catalogue/BuildSettings.h"
#include "platform/foundation/Console.h"

namespace tesvane {

void AppLovinRewarded::load() {
  rewardedAd_ =
      applovin::MARewardedAd::sharedWithAdUnitIdentifier(buildSetting(AdSupport::kAppLovinRewardedUnit));
  rewardedAd_->setDelegate(weak_from_this());
  rewardedAd_->loadAd();
}

void AppLovinRewarded::present(const std::shared_ptr<uikit::ViewController>&) {
  if (!rewardedAd_) return;
  // Cleared for each showing, so this presentation's reward is reported once even if the network
  // signals it more than once.
  rewardReported_ = false;
  rewardedAd_->showAdForPlacement(rewardedAd_->adUnitIdentifier());
}

void AppLovinRewarded::didLoadAd() {
  if (auto out = output_.lock()) out->rewardAdReceived();
}

void AppLovinRewarded::didFailToLoadAdForAdUnitIdentifier(const std::string&,
                                                          const foundation::Error& error) {
  foundation::print("AppLovin rewarded ad failed to load: " + error.localizedDescription);
  if (auto out = output_.lock()) out->rewardAdDidFailToLoad();
}

void AppLovinRewarded::didRewardUser() {
  if (rewardReported_) return;
  rewardReported_ = true;
  if (auto out = output_.lock()) out->rewardAdUserSaw();
}

void AppLovinRewarded::didHideAd() {
  if (auto out = output_.lock()) out->rewardAdDidClose();
}

void AppLovinRewarded::didFailToDisplayAd(const foundation::Error& error) {
  foundation::print("AppLovin rewarded ad failed to display: " + error.localizedDescription);
  if (auto out = output_.lock()) out->rewardAdDidFailToLoad();
}

void AppLovinRewarded::didClickAd() { AdSupport::logClick("reward"); }

}  // namespace tesvane
