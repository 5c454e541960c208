/*
 * Declares the Unity Ads banner wrapper, which serves the banner input interface and takes the
 * banner view's callbacks itself. The view is made in the constructor and kept for the wrapper's
 * life. The output is held weakly, so a released output simply gets no load reports.
 */
#pragma once
#include <memory>

#include "ads/IBannerInput.h"
#include "platform/unityads/BannerView.h"

namespace tesvane {

// The Unity Ads banner wrapper (placement "Banner_iOS", 320 x 50); no facade makes one today.
class UnityBanner : public IBannerInput,
                    public unityads::BannerViewDelegate,
                    public std::enable_shared_from_this<UnityBanner> {
 public:
  static constexpr const char* kPlacement = "Banner_iOS";

  UnityBanner();

  const std::shared_ptr<unityads::BannerView>& banner() const { return banner_; }
  // The wrapper must already be owned by a std::shared_ptr, because load hands weak_from_this() to
  // the view as its delegate.
  void load(const std::shared_ptr<uikit::View>& area, const std::shared_ptr<uikit::ViewController>& root,
            std::weak_ptr<IBannerOutput> output) override;

  void bannerViewDidLoad(unityads::BannerView& view) override;
  void bannerViewDidLeaveApplication(unityads::BannerView& view) override;

 private:
  std::weak_ptr<IBannerOutput> output_;
  std::shared_ptr<unityads::BannerView> banner_;
};

}  // namespace tesvane
