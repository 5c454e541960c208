#pragma once
#include <memory>

#include "ads/IInterstitialInput.h"
#include "ads/IInterstitialOutput.h"
#include "platform/applovin/MAFullscreenAd.h"

namespace tesvane {

// The AppLovin MAX interstitial wrapper: retries a failed load every 15 s and loads the next ad after each
// close, so it never reports a failure.
class AppLovinInterstitial : public IInterstitialInput,
                             public applovin::MAAdDelegate,
                             public std::enable_shared_from_this<AppLovinInterstitial> {
 public:
  static constexpr double kRetryDelay = 15;

  explicit AppLovinInterstitial(std::weak_ptr<IInterstitialOutput> output) : output_(std::move(output)) {}

  const std::shared_ptr<applovin::MAInterstitialAd>& interstitialAd() const { return interstitialAd_; }
  bool isReady() const override { return interstitialAd_ && interstitialAd_->isReady(); }
  void load() override;
  // Shown with the unit id as its placement.
  void present(const std::shared_ptr<uikit::ViewController>& vc) override;

  void didLoadAd() override;
  void didFailToLoadAdForAdUnitIdentifier(const std::string& unitId, const foundation::Error& error) override;
  void didHideAd() override;
  void didClickAd() override;
  void didFailToDisplayAd(const foundation::Error& error) override;

 private:
  std::shared_ptr<applovin::MAInterstitialAd> interstitialAd_;
  std::weak_ptr<IInterstitialOutput> output_;
};

}  // namespace tesvane
