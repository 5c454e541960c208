/*
 * Creates an AppLovin MAX banner from the built-in unit setting and places it in the host area. It
 * forwards only successful loads to a weakly held output, and logs clicks as banner clicks. The
 * root view controller is never used.
 */
#include "ads/AppLovinBanner.h"

#include "ads/AdSupport.h"
#include "catalogue/BuildSettings.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

void AppLovinBanner::load(const std::shared_ptr<uikit::View>& area,
                          const std::shared_ptr<uikit::ViewController>&,
                          std::weak_ptr<IBannerOutput> output) {
  output_ = std::move(output);
  adView_ = std::make_shared<applovin::MAAdView>(buildSetting(AdSupport::kAppLovinBannerUnit));
  adView_->setDelegate(weak_from_this());
  adView_->setBackgroundColor(uikit::Color::clearColor());
  // Without an area the banner is still created and loaded, but it is never placed on screen.
  if (area) area->addSubview(adView_);
  adView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  addSimpleConstraints(adView_);
  adView_->loadAd();
}

void AppLovinBanner::didLoadAd() {
  if (auto out = output_.lock()) out->bannerDidLoad();
}

void AppLovinBanner::didClickAd() { AdSupport::logBannerClick(); }

}  // namespace tesvane
