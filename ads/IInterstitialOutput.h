#pragma once

namespace tesvane {

// What an interstitial wrapper reports to its facade.
class IInterstitialOutput {
 public:
  virtual ~IInterstitialOutput() = default;
  virtual void interstitialDidReceive() = 0;
  virtual void interstitialWillDisappear() = 0;
  virtual void interstitialDidDisappear() = 0;
  virtual void interstitialDidFailToLoad() = 0;
};

}  // namespace tesvane
