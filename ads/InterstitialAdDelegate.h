#pragma once

namespace tesvane {

// What the interstitial facade tells its owner.
class InterstitialAdDelegate {
 public:
  virtual ~InterstitialAdDelegate() = default;
  // An interstitial has loaded (at once, without loading, while ads are switched off remotely).
  virtual void receiveAd() {}
  virtual void willDissapearAd() {}
  virtual void didDissapearAd() {}
};

}  // namespace tesvane
