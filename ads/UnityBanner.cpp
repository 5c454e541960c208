/*
 * Puts a 320 x 50 Unity Ads banner into the given area, constrains it and makes itself the
 * banner's delegate before loading. A finished load is reported to the weakly held output. Leaving
 * the app through the banner is logged as a banner click.
 */
#include "ads/UnityBanner.h"

#include "ads/AdSupport.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

UnityBanner::UnityBanner()
    : banner_(std::make_shared<unityads::BannerView>(kPlacement, uikit::Size{320, 50})) {}

void UnityBanner::load(const std::shared_ptr<uikit::View>& area,
                       const std::shared_ptr<uikit::ViewController>&, std::weak_ptr<IBannerOutput> output) {
  output_ = std::move(output);
  // With no area, the banner is not attached anywhere but is still loaded.
  if (area) area->addSubview(banner_);
  banner_->setTranslatesAutoresizingMaskIntoConstraints(false);
  addSimpleConstraints(banner_);
  banner_->setDelegate(weak_from_this());
  banner_->load();
}

void UnityBanner::bannerViewDidLoad(unityads::BannerView&) {
  if (auto out = output_.lock()) out->bannerDidLoad();
}

void UnityBanner::bannerViewDidLeaveApplication(unityads::BannerView&) { AdSupport::logBannerClick(); }

}  // namespace tesvane
