/*
 * Loads and shows the Unity Ads interstitial placement, with this object as both the load and the
 * show delegate. It records readiness in ready_. After each completed show it marks itself not
 * ready and starts the next load before telling the output that the interstitial will disappear
 * and did disappear.
 */
#include "ads/UnityInterstitial.h"

#include "ads/AdSupport.h"

namespace tesvane {

void UnityInterstitial::load() { unityads::UnityAds::load(kPlacement, weak_from_this()); }

void UnityInterstitial::present(const std::shared_ptr<uikit::ViewController>& vc) {
  unityads::UnityAds::show(vc, kPlacement, weak_from_this());
}

void UnityInterstitial::unityAdsAdLoaded(const std::string&) {
  ready_ = true;
  if (auto out = output_.lock()) out->interstitialDidReceive();
}

void UnityInterstitial::unityAdsAdFailedToLoad(const std::string&, const std::string&) { ready_ = false; }

void UnityInterstitial::unityAdsShowComplete(const std::string&, unityads::ShowCompletionState) {
  ready_ = false;
  // The next ad is requested before the output hears of the close, so a fresh one may already be
  // loading when the screen comes back.
  load();
  if (auto out = output_.lock()) {
    out->interstitialWillDisappear();
    out->interstitialDidDisappear();
  }
}

void UnityInterstitial::unityAdsShowClick(const std::string&) { AdSupport::logClick("interstitial"); }

}  // namespace tesvane
