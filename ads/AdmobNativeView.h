#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/admob/NativeAd.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace tesvane {

// A card showing the last native ad any such view received (kept by the catalogue so every card shares it).
// Each `refreshAd` asks for a new one; the answer is shown by the next `loadLastNativeAd`. Make it with
// `make`.
class AdmobNativeView : public uikit::View, public admob::AdLoaderDelegate {
 public:
  static constexpr double kCellHeight = 400;
  static constexpr double kRetryDelay = 15;
  static constexpr const char* kImageLoadNotification = "kImageLoadNotification";

  static std::shared_ptr<AdmobNativeView> make(const uikit::Rect& frame);
  explicit AdmobNativeView(const uikit::Rect& frame = uikit::Rect()) : uikit::View(frame) {}
  std::string className() const override { return "AdmobNativeView"; }

  void setCloseBlock(std::function<void()> block) { closeBlock_ = std::move(block); }
  void setRootViewController(std::weak_ptr<uikit::ViewController> vc) { rootViewController_ = std::move(vc); }
  bool needResize() const { return needResize_; }
  void setNeedResize(bool on) { needResize_ = on; }
  void setRemoveAfterLoad(bool on) { removeAfterLoad_ = on; }
  const std::shared_ptr<admob::AdLoader>& adLoader() const { return adLoader_; }

  void refreshAd();
  void loadLastNativeAd();
  void exit();
  void removeFromSuperview() override;

  void adLoaderDidReceiveNativeAd(admob::AdLoader& loader,
                                  const std::shared_ptr<admob::NativeAd>& ad) override;
  void adLoaderDidFailToReceiveAdWithError(admob::AdLoader& loader, const foundation::Error& error) override;

  // The star image's name for a rating; none below 3.5.
  static std::optional<std::string> imageForStars(double rating);
  // The media's (width, height): a video by its aspect ratio over the media view's width, else the first
  // image's size; (0, 0) when neither is known.
  static uikit::Size mediaSize(const admob::NativeAd& ad, uikit::Size mediaView);
  // The image area's height for media of that size shown `width` wide, capped at 0.55 of the screen's
  // height; 0 for an unknown size.
  static double imageAreaHeight(uikit::Size media, double width, double screenHeight);

  // Asset views and sizes (tests and the driver).
  const std::shared_ptr<uikit::Label>& headlineView() const { return headline_; }
  const std::shared_ptr<uikit::Label>& bodyView() const { return body_; }
  const std::shared_ptr<uikit::Button>& callToActionView() const { return callToAction_; }
  const std::shared_ptr<uikit::ImageView>& starRatingView() const { return stars_; }
  const std::optional<std::string>& starImageName() const { return starImageName_; }
  const std::shared_ptr<uikit::Label>& storeView() const { return store_; }
  const std::shared_ptr<uikit::Label>& priceView() const { return price_; }
  const std::shared_ptr<uikit::View>& mediaView() const { return media_; }
  const std::shared_ptr<uikit::ImageView>& imageView() const { return image_; }
  const std::shared_ptr<uikit::Button>& closeButton() const { return close_; }
  double imageContentHeight() const { return imageContentHeight_; }
  double globalHeight() const { return globalHeight_; }

  static void resetForTesting();

 private:
  void buildAssetViews();
  void placeAssetViews();

  std::function<void()> closeBlock_;
  std::shared_ptr<admob::AdLoader> adLoader_;
  std::weak_ptr<uikit::ViewController> rootViewController_;
  bool needResize_ = false;
  bool removeAfterLoad_ = false;
  double imageContentHeight_ = 0;
  double globalHeight_ = 0;
  std::optional<std::string> starImageName_;
  std::shared_ptr<uikit::Label> headline_;
  std::shared_ptr<uikit::Label> body_;
  std::shared_ptr<uikit::Button> callToAction_;
  std::shared_ptr<uikit::ImageView> icon_;
  std::shared_ptr<uikit::ImageView> stars_;
  std::shared_ptr<uikit::Label> store_;
  std::shared_ptr<uikit::Label> price_;
  std::shared_ptr<uikit::View> media_;
  std::shared_ptr<uikit::ImageView> image_;
  std::shared_ptr<uikit::Button> close_;
};

}  // namespace tesvane
