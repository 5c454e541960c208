#include "ads/InterstitialAd.h"

namespace tesvane {

void InterstitialAd::createInterstitialAd() {}

bool InterstitialAd::isReady() const { return false; }

}  // namespace tesvane
