/*
 * Declares the AppLovin MAX banner wrapper, which handles only the load and click callbacks.
 */
#pragma once
#include <memory>

#include "ads/IBannerInput.h"
#include "platform/applovin/MAAdView.h"

namespace tesvane {

// The AppLovin MAX banner wrapper; its failures are left to the network.
class AppLovinBanner : public IBannerInput,
                       public applovin::MAAdViewAdDelegate,
                       public std::enable_shared_from_this<AppLovinBanner> {
 public:
  AppLovinBanner() = default;

  // Null until `load` has run.
  const std::shared_ptr<applovin::MAAdView>& adView() const { return adView_; }
  void load(const std::shared_ptr<uikit::View>& area, const std::shared_ptr<uikit::ViewController>& root,
            std::weak_ptr<IBannerOutput> output) override;

  void didLoadAd() override;
  void didClickAd() override;

 private:
  std::shared_ptr<applovin::MAAdView> adView_;
  // Held weakly, so load reports stop once the receiver is gone.
  std::weak_ptr<IBannerOutput> output_;
};

}  // namespace tesvane
