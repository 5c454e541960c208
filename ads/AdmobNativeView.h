#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/admob/NativeAd.h"
#include "platform/admob/NativeAdView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/View.h"
#include "platform/uikit/VisualEffectView.h"

namespace tesvane {

// A card showing the last native ad any such view received (kept by the catalogue so every card shares it).
// Each `refreshAd` asks for a new one; the answer is shown by the next `loadLastNativeAd`. Its layout is the
// interface file "AdmobNativeView"; make it with `make`.
class AdmobNativeView : public uikit::View, public admob::AdLoaderDelegate {
 public:
  static constexpr double kCellHeight = 400;
  static constexpr double kRetryDelay = 15;
  static constexpr const char* kImageLoadNotification = "kImageLoadNotification";
  static constexpr const char* kNibName = "AdmobNativeView";

  // The card from its interface file: that frame, clear, invisible until an ad is shown; on an iPad it
  // follows the device's turns.
  static std::shared_ptr<AdmobNativeView> make(const uikit::Rect& frame);
  explicit AdmobNativeView(const uikit::Rect& frame = uikit::Rect()) : uikit::View(frame) {}
  ~AdmobNativeView() override;
  std::string className() const override { return "AdmobNativeView"; }
  void awakeFromNib() override;

  void setCloseBlock(std::function<void()> block) { closeBlock_ = std::move(block); }
  std::shared_ptr<uikit::ViewController> rootViewController() const { return rootViewController_.lock(); }
  void setRootViewController(std::weak_ptr<uikit::ViewController> vc) { rootViewController_ = std::move(vc); }
  bool needResize() const { return needResize_; }
  void setNeedResize(bool on) { needResize_ = on; }
  bool removeAfterLoad() const { return removeAfterLoad_; }
  void setRemoveAfterLoad(bool on) { removeAfterLoad_ = on; }
  const std::shared_ptr<admob::AdLoader>& adLoader() const { return adLoader_; }
  const std::vector<foundation::ObserverToken>& observers() const { return observers_; }

  // Outlets.
  std::shared_ptr<admob::NativeAdView> appInstallAdView() const { return appInstallAdView_.lock(); }
  void setAppInstallAdView(const std::shared_ptr<admob::NativeAdView>& v) { appInstallAdView_ = v; }
  std::shared_ptr<uikit::LayoutConstraint> globalHeightConstraint() const { return globalHeight_.lock(); }
  void setGlobalHeightConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) { globalHeight_ = c; }
  std::shared_ptr<uikit::LayoutConstraint> imageContentHeightConstraint() const {
    return imageHeight_.lock();
  }
  void setImageContentHeightConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) {
    imageHeight_ = c;
  }
  std::shared_ptr<uikit::VisualEffectView> blur() const { return blur_.lock(); }
  void setBlur(const std::shared_ptr<uikit::VisualEffectView>& v) { blur_ = v; }
  std::shared_ptr<uikit::Button> closeButton() const { return closeButton_.lock(); }
  void setCloseButton(const std::shared_ptr<uikit::Button>& b) { closeButton_ = b; }

  void refreshAd();
  void loadLastNativeAd();
  void exit();
  void removeFromSuperview() override;
  // The first view controller up the responder chain, if any.
  std::shared_ptr<uikit::ViewController> getViewController() const;

  void adLoaderDidReceiveNativeAd(admob::AdLoader& loader,
                                  const std::shared_ptr<admob::NativeAd>& ad) override;
  void adLoaderDidFailToReceiveAdWithError(admob::AdLoader& loader, const foundation::Error& error) override;
  void adLoaderDidFinishLoading(admob::AdLoader&) override {}

  // The star image's name for a rating; none below 3.5.
  static std::optional<std::string> imageForStars(double rating);
  // The media's (width, height): a video by its aspect ratio over the media view's width, else the first
  // image's size; (0, 0) when neither is known.
  static uikit::Size mediaSize(const admob::NativeAd& ad, uikit::Size mediaView);
  // The image area's height for media of that size shown `width` wide, capped at 0.55 of the screen's
  // height; 0 for an unknown size.
  static double imageAreaHeight(uikit::Size media, double width, double screenHeight);

  // The asset views, through the ad container's outlets (tests and the driver).
  std::shared_ptr<uikit::Label> headlineView() const { return asset(&admob::NativeAdView::headlineView); }
  std::shared_ptr<uikit::Label> bodyView() const { return asset(&admob::NativeAdView::bodyView); }
  std::shared_ptr<uikit::Button> callToActionView() const {
    return asset(&admob::NativeAdView::callToActionView);
  }
  std::shared_ptr<uikit::ImageView> starRatingView() const {
    return asset(&admob::NativeAdView::starRatingView);
  }
  const std::optional<std::string>& starImageName() const { return starImageName_; }
  std::shared_ptr<uikit::Label> storeView() const { return asset(&admob::NativeAdView::storeView); }
  std::shared_ptr<uikit::Label> priceView() const { return asset(&admob::NativeAdView::priceView); }
  std::shared_ptr<admob::MediaView> mediaView() const { return asset(&admob::NativeAdView::mediaView); }
  std::shared_ptr<uikit::ImageView> imageView() const { return asset(&admob::NativeAdView::imageView); }
  double imageContentHeight() const;
  double globalHeight() const;

  static void resetForTesting();

 private:
  template <class V>
  std::shared_ptr<V> asset(std::shared_ptr<V> (admob::NativeAdView::*outlet)() const) const {
    auto card = appInstallAdView();
    return card ? ((*card).*outlet)() : nullptr;
  }
  void observeOrientation();
  void forgetObservers();
  void setConstant(const std::shared_ptr<uikit::LayoutConstraint>& c, double value);
  void roundCorners(const std::shared_ptr<admob::NativeAdView>& card);

  std::function<void()> closeBlock_;
  std::weak_ptr<admob::NativeAdView> appInstallAdView_;
  std::shared_ptr<admob::AdLoader> adLoader_;
  std::weak_ptr<uikit::ViewController> rootViewController_;
  std::weak_ptr<uikit::LayoutConstraint> globalHeight_;
  std::weak_ptr<uikit::LayoutConstraint> imageHeight_;
  std::vector<foundation::ObserverToken> observers_;
  std::weak_ptr<uikit::VisualEffectView> blur_;
  bool needResize_ = false;
  std::weak_ptr<uikit::Button> closeButton_;
  bool removeAfterLoad_ = false;
  std::optional<std::string> starImageName_;
};

}  // namespace tesvane
