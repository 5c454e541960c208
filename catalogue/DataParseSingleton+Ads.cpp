#include "ads/InterstitialAd.h"
#include "catalogue/DataParseSingleton.h"

namespace tesvane {

void DataParseSingleton::loadIntersititalAd() {
  if (!interstitial_) interstitial_ = std::make_shared<InterstitialAd>();
  interstitial_->createInterstitialAd();
}

void DataParseSingleton::checkStartShowInterstitial() {
  // The start-interstitial decision comes with the ad hooks; no interstitial is shown at start until then.
}

}  // namespace tesvane
