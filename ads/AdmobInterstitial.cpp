/*
 * Loads and shows AdMob interstitials one at a time. A loaded ad waits in `admobInter_` until
 * `present` moves it to `presented_`, because an ad shows only once. Dismissal or a failed
 * presentation loads the next ad. Results reach a weakly held output.
 */
#include "ads/AdmobInterstitial.h"

#include "ads/AdSupport.h"
#include "catalogue/ResourceManager.h"
#include "platform/foundation/Console.h"

namespace tesvane {

void AdmobInterstitial::load() {
  // The callback holds the wrapper strongly, so the wrapper survives until the network answers
  // even if its owner drops it.
  auto self = shared_from_this();
  admob::InterstitialAd::loadWithAdUnitID(
      ResourceManager::adUnitID(ResourceID::admob_interstitial), AdSupport::admobRequest(),
      [self](std::shared_ptr<admob::InterstitialAd> ad, std::optional<foundation::Error> error) {
        // A missing ad with no error counts as a failure too, and is logged as "no ad".
        if (error || !ad) {
          foundation::print("Failed to load interstitial ad with error: " +
                            (error ? error->localizedDescription : std::string("no ad")));
          if (auto out = self->output()) out->interstitialDidFailToLoad();
          return;
        }
        self->admobInter_ = std::move(ad);
        // The delegate is set before the output hears of the ad, so a presentation it starts at
        // once still gets its callbacks.
        self->admobInter_->setFullScreenContentDelegate(self->weak_from_this());
        if (auto out = self->output()) out->interstitialDidReceive();
      });
}

void AdmobInterstitial::present(const std::shared_ptr<uikit::ViewController>& vc) {
  if (!admobInter_) return;
  presented_ = std::move(admobInter_);
  admobInter_ = nullptr;
  // This local copy keeps the ad alive during the call even if a callback clears `presented_`
  // meanwhile.
  auto ad = presented_;
  ad->presentFromRootViewController(vc);
}

void AdmobInterstitial::adWillPresentFullScreenContent() {
  foundation::print("Ad will present full screen content.");
}

void AdmobInterstitial::adDidDismissFullScreenContent() {
  presented_ = nullptr;
  if (auto out = output()) out->interstitialDidDisappear();
  // The next ad is loaded only after this one closes, so `isReady` stays false until that load
  // succeeds.
  load();
}

void AdmobInterstitial::adDidRecordClick() { AdSupport::logClick("interstitial"); }

void AdmobInterstitial::didFailToPresentFullScreenContentWithError(const foundation::Error& error) {
  // A refused or spent ad cannot be shown again: load a fresh one, or no interstitial would come for the rest
  // of the run.
  foundation::print("Ad failed to present full screen content with error: " + error.localizedDescription);
  presented_ = nullptr;
  load();
}

}  // namespace tesvane
