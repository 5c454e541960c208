#pragma once
#include <memory>

#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

class BasicWallpapperViewController;

// What a home screen reads and drives of its banner: shown or hidden, top or bottom, loaded, height. The
// advertising side supplies the loading one; this form loads nothing, so the areas stay as the screen lays
// them out.
class BannerAreaAd {
 public:
  virtual ~BannerAreaAd() = default;

  bool bannerHide() const { return bannerHide_; }
  void setBannerHide(bool hide) { bannerHide_ = hide; }
  virtual bool isTopBanner() const { return isTopBanner_; }
  virtual bool bannerAdsLoaded() const { return bannerAdsLoaded_; }
  virtual double bannerHeight() const { return bannerHeight_; }

  std::shared_ptr<BasicWallpapperViewController> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<BasicWallpapperViewController>& d) { delegate_ = d; }

  // Loads a banner into the top or the bottom area (either may be missing) for that root controller.
  virtual void load(const std::shared_ptr<uikit::View>& /*top*/,
                    const std::shared_ptr<uikit::View>& /*bottom*/,
                    const std::shared_ptr<uikit::ViewController>& /*root*/) {}

  // The loading side reports here (tests too).
  void setIsTopBanner(bool top) { isTopBanner_ = top; }
  void setBannerAdsLoaded(bool loaded) { bannerAdsLoaded_ = loaded; }
  void setBannerHeight(double height) { bannerHeight_ = height; }

 private:
  bool bannerHide_ = true;
  bool isTopBanner_ = false;
  bool bannerAdsLoaded_ = false;
  double bannerHeight_ = 50;
  std::weak_ptr<BasicWallpapperViewController> delegate_;
};

}  // namespace tesvane
