#pragma once
#include <memory>

#include "ads/IInterstitialInput.h"
#include "ads/IInterstitialOutput.h"
#include "platform/admob/InterstitialAd.h"

namespace tesvane {

// The AdMob interstitial wrapper. Ad unit: the remote "admob_interstitial", else the built-in setting.
class AdmobInterstitial : public IInterstitialInput,
                          public admob::FullScreenContentDelegate,
                          public std::enable_shared_from_this<AdmobInterstitial> {
 public:
  explicit AdmobInterstitial(std::weak_ptr<IInterstitialOutput> output) : output_(std::move(output)) {}

  const std::shared_ptr<admob::InterstitialAd>& admobInter() const { return admobInter_; }
  // An ad that has not been shown yet.
  bool isReady() const override { return admobInter_ != nullptr; }
  void load() override;
  void present(const std::shared_ptr<uikit::ViewController>& vc) override;

  void adWillPresentFullScreenContent() override;
  void adDidDismissFullScreenContent() override;
  void adDidRecordClick() override;
  void didFailToPresentFullScreenContentWithError(const foundation::Error& error) override;

 private:
  std::shared_ptr<IInterstitialOutput> output() const { return output_.lock(); }

  std::shared_ptr<admob::InterstitialAd> admobInter_;
  // The ad on screen: an AdMob ad shows once, so it leaves `admobInter` when it is presented.
  std::shared_ptr<admob::InterstitialAd> presented_;
  std::weak_ptr<IInterstitialOutput> output_;
};

}  // namespace tesvane
