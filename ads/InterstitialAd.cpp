#include "ads/InterstitialAd.h"

#include "catalogue/DataParseSingleton.h"
#include "catalogue/Logger.h"
#include "catalogue/ResourceManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"

namespace tesvane {

namespace {

// Build setting: the AppLovin MAX interstitial unit.
constexpr const char* kAppLovinUnitSetting = "ApplovinInterstitialUnitID";

std::string appLovinUnitId() {
  const auto unit = foundation::Bundle::main().objectForInfoDictionaryKey(kAppLovinUnitSetting);
  return unit && unit->isString() ? unit->string() : "";
}

}  // namespace

std::string InterstitialAd::typeName(std::int32_t type) {
  switch (type) {
    case 0:
      return "secret_wallpaper";
    case 1:
      return "after_swipe";
    case 2:
      return "start";
    case 3:
      return "category";
    case 4:
      return "image_save";
    case 5:
      return "favorite";
    default:
      return "unknown";
  }
}

void InterstitialAd::createInterstitialAd() {
  if (DataParseSingleton::sharedManager()->adsDisabledOnFirebaseServer()) {
    if (auto d = delegate()) d->receiveAd();
    return;
  }
  if (appLovin_) {
    loadAppLovin();
    return;
  }
  adMobCreated_ = true;
  loadAdMob();
}

void InterstitialAd::loadAdMob() {
  if (loadingAdMob_) return;
  loadingAdMob_ = true;
  admob::Request request;
  if (DataParseSingleton::sharedManager()->isNeedShowNonPersonalizedAd()) {
    request.registerAdNetworkExtras({{"npa", "1"}});
  }
  std::weak_ptr<InterstitialAd> weak = weak_from_this();
  admob::InterstitialAd::loadWithAdUnitID(
      ResourceManager::adUnitID(ResourceID::admob_interstitial), request,
      [weak](std::shared_ptr<admob::InterstitialAd> ad, std::optional<foundation::Error> error) {
        auto me = weak.lock();
        if (!me) return;
        me->loadingAdMob_ = false;
        if (!ad) {
          foundation::print("AdMob interstitial failed: " + (error ? error->localizedDescription : ""));
          // AdMob is not asked again in this process.
          me->appLovin_ = std::make_shared<applovin::MAInterstitialAd>(appLovinUnitId());
          me->appLovin_->setDelegate(me->weak_from_this());
          me->loadAppLovin();
          return;
        }
        me->adMobAd_ = std::move(ad);
        me->adMobAd_->setFullScreenContentDelegate(me->weak_from_this());
        if (auto d = me->delegate()) d->receiveAd();
      });
}

void InterstitialAd::loadAppLovin() {
  if (appLovin_ && !appLovin_->isReady()) appLovin_->loadAd();
}

bool InterstitialAd::isReady() const {
  if (appLovin_) return appLovin_->isReady();
  return adMobAd_ != nullptr;
}

void InterstitialAd::presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc) {
  if (appLovin_) {
    appLovin_->showAdForPlacement(typeName(type_));
  } else if (adMobAd_) {
    auto ad = std::move(adMobAd_);
    ad->presentFromRootViewController(vc);
    adMobAd_ = nullptr;
    presentedAdMob_ = std::move(ad);
  } else {
    return;
  }
  Logger::log(LoggerEvent::interstitial_shown, Logger::Properties{{"interstitial_type", typeName(type_)}});
}

void InterstitialAd::adWillDismissFullScreenContent() {
  if (auto d = delegate()) d->willDissapearAd();
}

void InterstitialAd::adDidDismissFullScreenContent() { closed(); }

void InterstitialAd::didFailToPresentFullScreenContentWithError(const foundation::Error& error) {
  foundation::print("interstitial not shown: " + error.localizedDescription);
  presentedAdMob_ = nullptr;
  createInterstitialAd();
}

void InterstitialAd::didLoadAd() {
  if (auto d = delegate()) d->receiveAd();
}

void InterstitialAd::didFailToLoadAdForAdUnitIdentifier(const std::string&, const foundation::Error& error) {
  foundation::print("AppLovin interstitial failed: " + error.localizedDescription);
}

void InterstitialAd::didHideAd() {
  if (auto d = delegate()) d->willDissapearAd();
  closed();
}

void InterstitialAd::didFailToDisplayAd(const foundation::Error& error) {
  foundation::print("interstitial not shown: " + error.localizedDescription);
  createInterstitialAd();
}

void InterstitialAd::closed() {
  presentedAdMob_ = nullptr;
  Logger::log(LoggerEvent::close_ad);
  if (auto d = delegate()) d->didDissapearAd();
  // The next occasion needs a fresh ad.
  createInterstitialAd();
}

}  // namespace tesvane
