/*
 * Wraps one AppLovin MAX interstitial for the interstitial facade and turns its delegate callbacks
 * into facade output. load makes the ad and must run before present. A failed load is retried
 * after kRetryDelay seconds. A close or a failed display starts the next load, so the facade hears
 * only loads and closes.
 */
#include "ads/AppLovinInterstitial.h"

#include "ads/AdSupport.h"
#include "catalogue/BuildSettings.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"

namespace tesvane {

void AppLovinInterstitial::load() {
  interstitialAd_ =
      std::make_shared<applovin::MAInterstitialAd>(buildSetting(AdSupport::kAppLovinInterstitialUnit));
  interstitialAd_->setDelegate(weak_from_this());
  interstitialAd_->loadAd();
}

void AppLovinInterstitial::present(const std::shared_ptr<uikit::ViewController>&) {
  if (interstitialAd_) interstitialAd_->showAdForPlacement(interstitialAd_->adUnitIdentifier());
}

void AppLovinInterstitial::didLoadAd() {
  if (auto out = output_.lock()) out->interstitialDidReceive();
}

void AppLovinInterstitial::didFailToLoadAdForAdUnitIdentifier(const std::string&,
                                                              const foundation::Error& error) {
  foundation::print("AppLovin interstitial failed to load: " + error.localizedDescription);
  std::weak_ptr<AppLovinInterstitial> weak = weak_from_this();
  // The closure holds only a weak reference, so a wrapper destroyed during the 15 s wait skips the
  // reload. A reload that fails again comes back here and waits another 15 s.
  foundation::DispatchQueue::main().asyncAfter(kRetryDelay, [weak] {
    auto me = weak.lock();
    if (me && me->interstitialAd_) me->interstitialAd_->loadAd();
  });
}

void AppLovinInterstitial::didHideAd() {
  // The next ad is requested before the facade hears of the close, so one is already loading when
  // it asks again.
  if (interstitialAd_) interstitialAd_->loadAd();
  if (auto out = output_.lock()) {
    out->interstitialWillDisappear();
    out->interstitialDidDisappear();
  }
}

void AppLovinInterstitial::didClickAd() { AdSupport::logClick("interstitial"); }

void AppLovinInterstitial::didFailToDisplayAd(const foundation::Error& error) {
  foundation::print("AppLovin interstitial failed to display: " + error.localizedDescription);
  if (interstitialAd_) interstitialAd_->loadAd();
}

}  // namespace tesvane
