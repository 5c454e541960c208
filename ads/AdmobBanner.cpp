/*
 * Puts an AdMob banner into a host area and requests a new one on a timer for as long as the
 * wrapper lives. Load, failure and size-change callbacks are forwarded to a weakly held output.
 * The output and the wrapper are both held weakly, so neither stays alive because of the banner.
 * Call `load` once; calling it again starts a second reload chain on a new view.
 */
#include "ads/AdmobBanner.h"

#include <limits>

#include "ads/AdSupport.h"
#include "catalogue/Associating.h"
#include "catalogue/ResourceManager.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

void AdmobBanner::load(const std::shared_ptr<uikit::View>& area,
                       const std::shared_ptr<uikit::ViewController>& root,
                       std::weak_ptr<IBannerOutput> output) {
  // The output is not stored either, so a later delegate callback reaches no one.
  if (!area) return;
  output_ = std::move(output);
  admobBannerView_ = std::make_shared<admob::BannerView>(area->bounds());
  area->addSubview(admobBannerView_);
  addSimpleConstraints(admobBannerView_);
  admobBannerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  admobBannerView_->setAdUnitID(ResourceManager::adUnitID(ResourceID::admob_banner));
  admobBannerView_->setRootViewController(root);
  // The delegate is a weak reference, so `load` must be called on a wrapper owned by a
  // `shared_ptr`.
  admobBannerView_->setDelegate(weak_from_this());
  admobBannerView_->setTransitionAnimationEnabled(true);
  request(admobBannerView_);
}

std::int64_t AdmobBanner::reloadInterval() {
  // For example, a remote value of 0 or -5 gives 40, and a value of 30 gives 30. The upper bound
  // keeps a later seconds-to-milliseconds conversion within `int64_t`.
  const auto seconds = getRemoteConfigValueWithKey("ads_banner_reload", kDefaultReloadInterval, true);
  if (seconds <= 0 || seconds > std::numeric_limits<std::int64_t>::max() / 1000)
    return kDefaultReloadInterval;
  return seconds;
}

void AdmobBanner::request(const std::shared_ptr<admob::BannerView>& view) {
  view->loadRequest(AdSupport::admobRequest());
  std::weak_ptr<AdmobBanner> weak = weak_from_this();
  // The closure holds the view strongly but the wrapper weakly, so the chain of reloads stops at
  // the first tick after the wrapper is freed.
  foundation::DispatchQueue::main().asyncAfter(static_cast<double>(reloadInterval()), [weak, view] {
    if (auto me = weak.lock()) me->request(view);
  });
}

void AdmobBanner::bannerViewDidReceiveAd(admob::BannerView&) {
  if (auto out = output_.lock()) out->bannerDidLoad();
}

void AdmobBanner::bannerViewDidFailToReceiveAdWithError(admob::BannerView& view,
                                                        const foundation::Error& error) {
  foundation::print("banner load error - " + error.localizedDescription);
  // The view leaves its area on a failure, but the timer keeps re-requesting into it.
  view.removeFromSuperview();
  if (auto out = output_.lock()) out->bannerDidFailToLoad();
}

void AdmobBanner::bannerViewWillChangeAdSizeTo(admob::BannerView&, double height) {
  if (auto out = output_.lock()) out->bannerHeightChanged(height);
}

}  // namespace tesvane
