#pragma once
#include <memory>
#include <string>

#include "platform/admob/FullScreenAd.h"
#include "platform/uikit/View.h"

namespace admob {

class BannerView;

class BannerViewDelegate {
 public:
  virtual ~BannerViewDelegate() = default;
  virtual void bannerViewDidReceiveAd(BannerView&) {}
  virtual void bannerViewDidFailToReceiveAdWithError(BannerView&, const foundation::Error&) {}
  virtual void bannerViewWillChangeAdSizeTo(BannerView&, double /*height*/) {}
};

// A simulated AdMob banner view: each `loadRequest` takes one outcome of the simulator's script and answers
// the weak delegate on main.
class BannerView : public uikit::View {
 public:
  explicit BannerView(const uikit::Rect& frame = uikit::Rect());
  std::string className() const override { return "GADBannerView"; }

  const std::string& adUnitID() const { return unitId_; }
  void setAdUnitID(std::string id) { unitId_ = std::move(id); }
  std::shared_ptr<uikit::ViewController> rootViewController() const { return root_.lock(); }
  void setRootViewController(std::weak_ptr<uikit::ViewController> vc) { root_ = std::move(vc); }
  void setDelegate(std::weak_ptr<BannerViewDelegate> d) { delegate_ = std::move(d); }
  // Whether the view takes part in the shared-element screen transitions.
  bool transitionAnimationEnabled() const { return transitionEnabled_; }
  void setTransitionAnimationEnabled(bool on) { transitionEnabled_ = on; }

  void loadRequest(const Request& request);
  // Loads so far, and whether the view shows an ad now.
  int loadCount() const { return loads_; }
  bool hasAd() const { return hasAd_; }

  // Test hook and driver: the network resizes the banner.
  void simulateSizeChange(double height);

 private:
  std::string unitId_;
  std::weak_ptr<uikit::ViewController> root_;
  std::weak_ptr<BannerViewDelegate> delegate_;
  bool transitionEnabled_ = false;
  bool hasAd_ = false;
  int loads_ = 0;
};

}  // namespace admob
