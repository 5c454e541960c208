#include "ads/InterstitialAd.h"

#include <string>

#include "ads/AdmobInterstitial.h"
#include "ads/AppLovinInterstitial.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/Logger.h"
#include "platform/foundation/Console.h"

namespace tesvane {

void InterstitialAd::setType(std::int64_t rawValue) {
  if (const auto type = interstitialTypeFromRawValue(rawValue)) {
    type_ = *type;
  } else {
    foundation::print("interstitial: unknown occasion " + std::to_string(rawValue) + " ignored");
  }
}

bool InterstitialAd::isReady() const { return interstitial_ && interstitial_->isReady(); }

void InterstitialAd::createInterstitialAd() {
  if (DataParseSingleton::sharedManager()->adsDisabledOnFirebaseServer()) {
    interstitialDidReceive();
    return;
  }
  if (!interstitial_) interstitial_ = std::make_shared<AdmobInterstitial>(weak_from_this());
  interstitial_->load();
}

void InterstitialAd::presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc) {
  // Only an ad that is really handed over counts as shown: no wrapper, or one without a loaded ad, shows
  // nothing and logs nothing.
  if (!isReady()) {
    foundation::print("interstitial: no ad ready, nothing shown");
    return;
  }
  // Held for the call: the wrapper may be replaced while it presents.
  auto wrapper = interstitial_;
  wrapper->present(vc);
  logPresentation();
}

void InterstitialAd::logPresentation() {
  Logger::log(LoggerEvent::interstitial_shown,
              Logger::Properties{{"interstitial_type", std::string(analyticsValue(type_))}});
}

void InterstitialAd::interstitialDidReceive() {
  if (auto d = delegate()) d->receiveAd();
}

void InterstitialAd::interstitialWillDisappear() {
  if (auto d = delegate()) d->willDissapearAd();
}

void InterstitialAd::interstitialDidDisappear() {
  Logger::log(LoggerEvent::close_ad);
  if (auto d = delegate()) d->didDissapearAd();
}

void InterstitialAd::interstitialDidFailToLoad() {
  // AdMob is not asked again by this facade.
  interstitial_ = std::make_shared<AppLovinInterstitial>(weak_from_this());
  interstitial_->load();
}

}  // namespace tesvane
