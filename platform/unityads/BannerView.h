#pragma once
#include <memory>
#include <string>

#include "platform/uikit/View.h"

namespace unityads {

class BannerView;

class BannerViewDelegate {
 public:
  virtual ~BannerViewDelegate() = default;
  virtual void bannerViewDidLoad(BannerView&) {}
  virtual void bannerViewDidError(BannerView&, const std::string& /*message*/) {}
  virtual void bannerViewDidLeaveApplication(BannerView&) {}
};

// A simulated Unity Ads banner of a placement and a size (network "unity", format "banner").
class BannerView : public uikit::View {
 public:
  BannerView(std::string placementId, uikit::Size size);
  std::string className() const override { return "UADSBannerView"; }
  const std::string& placementId() const { return placementId_; }
  void setDelegate(std::weak_ptr<BannerViewDelegate> d) { delegate_ = std::move(d); }
  void load();
  // Test hook and driver: the user follows the banner out of the application.
  void simulateLeaveApplication();

 private:
  std::string placementId_;
  std::weak_ptr<BannerViewDelegate> delegate_;
};

}  // namespace unityads
