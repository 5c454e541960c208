#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ads/BannerAdDelegate.h"
#include "ads/IBannerInput.h"
#include "ads/IBannerOutput.h"
#include "ads/PromoBannerView.h"
#include "ads/PromoBannerViewDelegate.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The banner facade of one home screen: puts a network banner into the screen's top or bottom banner area
// (remote "ads_banner_position"), AdMob first and AppLovin MAX after an AdMob failure for the rest of its
// life, and draws the promo banner over the same area. Make it with std::make_shared.
class BannerAd : public IBannerOutput,
                 public PromoBannerViewDelegate,
                 public std::enable_shared_from_this<BannerAd> {
 public:
  // The height reported for the banner area, whatever the network's banner measures.
  static constexpr double defaultOffset = 50;

  BannerAd();

  std::shared_ptr<BannerAdDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<BannerAdDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<PromoBannerView>& promoBanner() const { return promoBanner_; }
  const std::shared_ptr<uikit::View>& activeBannerView() const { return activeBannerView_; }
  std::shared_ptr<uikit::ViewController> rootViewController() const { return rootViewController_.lock(); }
  const std::shared_ptr<IBannerInput>& banner() const { return banner_; }
  // Read once from remote configuration ("top", exactly), then kept.
  bool isTopBanner();
  bool bannerHide() const { return bannerHide_; }
  void setBannerHide(bool hide) { bannerHide_ = hide; }
  bool bannerAdsLoaded() const { return bannerAdsLoaded_; }
  double bannerHeight() const { return bannerHeight_; }
  // Stores the height and tells the delegate the area's height (`defaultOffset`).
  void setBannerHeight(double height);

  // Chooses the area (the other one, when it is the top one, leaves its superview) and starts the AdMob
  // banner there; while ads are switched off remotely no banner is requested.
  void load(const std::shared_ptr<uikit::View>& topArea, const std::shared_ptr<uikit::View>& bottomArea,
            const std::shared_ptr<uikit::ViewController>& rootViewController);
  void showPromoText(const std::string& text);
  void removePromo();

  std::shared_ptr<uikit::View> promoBannerContainer() override { return activeBannerView_; }

  void bannerDidLoad() override;
  void bannerHeightChanged(double height) override;
  void bannerDidFailToLoad() override;

 private:
  std::weak_ptr<BannerAdDelegate> delegate_;
  std::shared_ptr<PromoBannerView> promoBanner_;
  std::shared_ptr<uikit::View> activeBannerView_;
  std::weak_ptr<uikit::ViewController> rootViewController_;
  std::shared_ptr<IBannerInput> banner_;
  std::optional<bool> isTopBanner_;
  bool bannerHide_ = true;
  bool bannerAdsLoaded_ = false;
  double bannerHeight_ = 50;
};

}  // namespace tesvane
