/*
 * Holds a native ad and the views that show it. `NativeAdView` keeps the ad and a weak outlet for
 * each asset view. `MediaView` only keeps the ad handed to it. Nothing here copies an ad's texts
 * or sizes into the outlets; whoever sets the ad fills them.
 */
#pragma once
#include <memory>

#include "platform/admob/NativeAd.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace admob {

// Plays a native ad's video (the simulated network has none to play: it only keeps what it was given).
class MediaView : public uikit::View {
 public:
  using uikit::View::View;
  // Answers with the SDK's class name rather than this C++ class's name.
  std::string className() const override { return "GADMediaView"; }
  const std::shared_ptr<NativeAd>& mediaContent() const { return mediaContent_; }
  // Only stored; no video plays.
  void setMediaContent(std::shared_ptr<NativeAd> ad) { mediaContent_ = std::move(ad); }

 private:
  // A strong reference, so the ad lives at least as long as this view holds it.
  std::shared_ptr<NativeAd> mediaContent_;
};

// The container of a native ad: it knows which of its subviews shows which asset (weak outlets set by the
// interface file) and the ad they show.
class NativeAdView : public uikit::View {
 public:
  using uikit::View::View;
  std::string className() const override { return "GADNativeAdView"; }

  const std::shared_ptr<NativeAd>& nativeAd() const { return nativeAd_; }
  // Setting the ad writes nothing into the outlet views.
  void setNativeAd(std::shared_ptr<NativeAd> ad) { nativeAd_ = std::move(ad); }

  // Each getter locks its weak outlet, so it returns null once no one else keeps that subview
  // alive.
  std::shared_ptr<MediaView> mediaView() const { return mediaView_.lock(); }
  void setMediaView(const std::shared_ptr<MediaView>& v) { mediaView_ = v; }
  std::shared_ptr<uikit::Label> headlineView() const { return headlineView_.lock(); }
  void setHeadlineView(const std::shared_ptr<uikit::Label>& v) { headlineView_ = v; }
  std::shared_ptr<uikit::ImageView> iconView() const { return iconView_.lock(); }
  void setIconView(const std::shared_ptr<uikit::ImageView>& v) { iconView_ = v; }
  std::shared_ptr<uikit::Label> bodyView() const { return bodyView_.lock(); }
  void setBodyView(const std::shared_ptr<uikit::Label>& v) { bodyView_ = v; }
  std::shared_ptr<uikit::Button> callToActionView() const { return callToActionView_.lock(); }
  void setCallToActionView(const std::shared_ptr<uikit::Button>& v) { callToActionView_ = v; }
  std::shared_ptr<uikit::ImageView> imageView() const { return imageView_.lock(); }
  void setImageView(const std::shared_ptr<uikit::ImageView>& v) { imageView_ = v; }
  std::shared_ptr<uikit::ImageView> starRatingView() const { return starRatingView_.lock(); }
  void setStarRatingView(const std::shared_ptr<uikit::ImageView>& v) { starRatingView_ = v; }
  std::shared_ptr<uikit::Label> storeView() const { return storeView_.lock(); }
  void setStoreView(const std::shared_ptr<uikit::Label>& v) { storeView_ = v; }
  std::shared_ptr<uikit::Label> priceView() const { return priceView_.lock(); }
  void setPriceView(const std::shared_ptr<uikit::Label>& v) { priceView_ = v; }

 private:
  // The container owns its ad, but its outlets are weak, so they never keep a subview alive.
  std::shared_ptr<NativeAd> nativeAd_;
  std::weak_ptr<MediaView> mediaView_;
  std::weak_ptr<uikit::Label> headlineView_;
  std::weak_ptr<uikit::ImageView> iconView_;
  std::weak_ptr<uikit::Label> bodyView_;
  std::weak_ptr<uikit::Button> callToActionView_;
  std::weak_ptr<uikit::ImageView> imageView_;
  std::weak_ptr<uikit::ImageView> starRatingView_;
  std::weak_ptr<uikit::Label> storeView_;
  std::weak_ptr<uikit::Label> priceView_;
};

}  // namespace admob
