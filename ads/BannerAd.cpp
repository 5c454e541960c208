/*
 * Runs the banner facade. load picks the area and starts an AdMob banner there, and the wrapper's
 * callbacks come back through IBannerOutput. A load failure replaces the wrapper with an AppLovin
 * banner in the same area.
 */
#include "ads/BannerAd.h"

#include "ads/AdmobBanner.h"
#include "ads/AppLovinBanner.h"
#include "catalogue/Associating.h"

namespace tesvane {

BannerAd::BannerAd() : promoBanner_(std::make_shared<PromoBannerView>()) {}

bool BannerAd::isTopBanner() {
  // A missing remote value, or any value other than "top", is cached as false, so later remote
  // changes are not seen by this facade.
  if (!isTopBanner_) {
    const auto position = getStringRemoteConfigValueWithKey("ads_banner_position");
    isTopBanner_ = position && *position == "top";
  }
  return *isTopBanner_;
}

void BannerAd::setBannerHeight(double height) {
  bannerHeight_ = height;
  // Only the stored height follows the network; the delegate is given defaultOffset, 50.
  if (auto d = delegate()) d->bannerHeightChangedWithNewHeight(defaultOffset);
}

void BannerAd::load(const std::shared_ptr<uikit::View>& topArea,
                    const std::shared_ptr<uikit::View>& bottomArea,
                    const std::shared_ptr<uikit::ViewController>& rootViewController) {
  promoBanner_->setDelegate(weak_from_this());
  rootViewController_ = rootViewController;
  activeBannerView_ = bottomArea;
  if (isTopBanner()) {
    activeBannerView_ = topArea;
  } else if (topArea) {
    topArea->removeFromSuperview();
  }
  banner_ = std::make_shared<AdmobBanner>();
  banner_->load(activeBannerView_, rootViewController, weak_from_this());
}

void BannerAd::showPromoText(const std::string& text) { promoBanner_->show(text); }

void BannerAd::removePromo() { promoBanner_->remove(); }

void BannerAd::bannerDidLoad() {
  // Reloads send bannerDidLoad again, but only the first one reaches the delegate.
  if (bannerAdsLoaded_) return;
  bannerAdsLoaded_ = true;
  if (auto d = delegate()) d->bannerAdLoad();
}

void BannerAd::bannerHeightChanged(double height) { setBannerHeight(height); }

void BannerAd::bannerDidFailToLoad() {
  auto root = rootViewController();
  // The root controller is held weakly; once it is gone, no replacement banner is started.
  if (!root) return;
  // AdMob is not asked again by this facade.
  banner_ = std::make_shared<AppLovinBanner>();
  banner_->load(activeBannerView_, root, weak_from_this());
}

}  // namespace tesvane
