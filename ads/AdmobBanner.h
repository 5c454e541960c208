#pragma once
#include <cstdint>
#include <memory>

#include "ads/IBannerInput.h"
#include "platform/admob/BannerView.h"

namespace tesvane {

// The AdMob banner wrapper. Ad unit: the remote "admob_banner", else the built-in setting. Requests the
// banner again every "ads_banner_reload" seconds for as long as it exists.
class AdmobBanner : public IBannerInput,
                    public admob::BannerViewDelegate,
                    public std::enable_shared_from_this<AdmobBanner> {
 public:
  static constexpr std::int64_t kDefaultReloadInterval = 40;

  AdmobBanner() = default;

  const std::shared_ptr<admob::BannerView>& admobBannerView() const { return admobBannerView_; }
  // Without an area nothing happens at all.
  void load(const std::shared_ptr<uikit::View>& area, const std::shared_ptr<uikit::ViewController>& root,
            std::weak_ptr<IBannerOutput> output) override;
  // The remote interval in seconds; the default for a value that is not a positive number of seconds
  // that fits in milliseconds.
  static std::int64_t reloadInterval();

  void bannerViewDidReceiveAd(admob::BannerView& view) override;
  void bannerViewDidFailToReceiveAdWithError(admob::BannerView& view,
                                             const foundation::Error& error) override;
  void bannerViewWillChangeAdSizeTo(admob::BannerView& view, double height) override;

 private:
  void request(const std::shared_ptr<admob::BannerView>& view);

  std::shared_ptr<admob::BannerView> admobBannerView_;
  std::weak_ptr<IBannerOutput> output_;
};

}  // namespace tesvane
