/*
 * Loads and shows the Unity Ads rewarded placement and reports to the weakly held output. A load
 * failure is reported kFailureReportDelay seconds later on the main queue, while a show failure is
 * reported at once. A completed show reports the reward only when the video ran to the end, then
 * reports the close, then loads the next ad.
 */
#include "ads/UnityRewarded.h"

#include "ads/AdSupport.h"
#include "platform/foundation/DispatchQueue.h"

namespace tesvane {

void UnityRewarded::load() { unityads::UnityAds::load(kPlacement, weak_from_this()); }

void UnityRewarded::present(const std::shared_ptr<uikit::ViewController>& vc) {
  unityads::UnityAds::show(vc, kPlacement, weak_from_this());
}

void UnityRewarded::unityAdsAdLoaded(const std::string&) {
  ready_ = true;
  if (auto out = output_.lock()) out->rewardAdReceived();
}

void UnityRewarded::unityAdsAdFailedToLoad(const std::string&, const std::string&) {
  ready_ = false;
  std::weak_ptr<UnityRewarded> weak = weak_from_this();
  // The closure keeps only a weak reference, so a wrapper released during the delay reports
  // nothing.
  foundation::DispatchQueue::main().asyncAfter(kFailureReportDelay, [weak] {
    auto me = weak.lock();
    if (auto out = me ? me->output_.lock() : nullptr) out->rewardAdDidFailToLoad();
  });
}

void UnityRewarded::unityAdsShowComplete(const std::string&, unityads::ShowCompletionState state) {
  ready_ = false;
  // This holds the wrapper alive through the calls below. The close handler may drop its only
  // owner (the facade clears its wrapper on close), and load() still needs this object afterwards.
  auto keep = shared_from_this();
  if (auto out = output_.lock()) {
    if (state == unityads::ShowCompletionState::completed) out->rewardAdUserSaw();
    out->rewardAdDidClose();
  }
  load();
}

void UnityRewarded::unityAdsShowFailed(const std::string&, const std::string&) {
  ready_ = false;
  if (auto out = output_.lock()) out->rewardAdDidFailToLoad();
}

void UnityRewarded::unityAdsShowClick(const std::string&) { AdSupport::logClick("reward"); }

}  // namespace tesvane
