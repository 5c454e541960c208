#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ads/InterstitialAdDelegate.h"
#include "platform/admob/InterstitialAd.h"
#include "platform/applovin/MAInterstitialAd.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The interstitial facade: AdMob first; after an AdMob load failure AppLovin MAX, for the rest of the
// process. (The least form: the retry after a failed AppLovin load and the event table come with the ad
// core.)
class InterstitialAd : public admob::FullScreenContentDelegate,
                       public applovin::MAAdDelegate,
                       public std::enable_shared_from_this<InterstitialAd> {
 public:
  InterstitialAd() = default;

  // Occasion of the next presentation: 0 secret_wallpaper, 1 after_swipe, 2 start, 3 category,
  // 4 image_save, 5 favorite.
  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }
  static std::string typeName(std::int32_t type);

  std::shared_ptr<InterstitialAdDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<InterstitialAdDelegate> d) { delegate_ = std::move(d); }

  void createInterstitialAd();
  // YES when the current network holds a loaded interstitial; NO without a network wrapper.
  bool isReady() const;
  void presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc);
  bool usesAppLovin() const { return appLovin_ != nullptr; }

  // AdMob.
  void adWillDismissFullScreenContent() override;
  void adDidDismissFullScreenContent() override;
  void didFailToPresentFullScreenContentWithError(const foundation::Error& error) override;
  // AppLovin MAX.
  void didLoadAd() override;
  void didFailToLoadAdForAdUnitIdentifier(const std::string& unitId, const foundation::Error& error) override;
  void didHideAd() override;
  void didFailToDisplayAd(const foundation::Error& error) override;

 private:
  void loadAdMob();
  void loadAppLovin();
  void closed();

  std::int32_t type_ = 2;
  std::weak_ptr<InterstitialAdDelegate> delegate_;
  bool adMobCreated_ = false;
  bool loadingAdMob_ = false;
  std::shared_ptr<admob::InterstitialAd> adMobAd_;
  // Kept while on screen: the SDK holds its delegate weakly.
  std::shared_ptr<admob::InterstitialAd> presentedAdMob_;
  std::shared_ptr<applovin::MAInterstitialAd> appLovin_;
};

}  // namespace tesvane
