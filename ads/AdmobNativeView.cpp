#include "ads/AdmobNativeView.h"

#include <algorithm>
#include <atomic>

#include "ads/AdSupport.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Screen.h"

namespace tesvane {

namespace {

constexpr double kInset = 16;
constexpr double kHeadlineHeight = 24;
constexpr double kBodyHeight = 60;
constexpr double kButtonHeight = 40;
constexpr double kGap = 8;
constexpr double kImageCap = 0.55;
constexpr double kCellImageBase = 230;
constexpr double kFadeIn = 0.2;

std::atomic<bool> gAnnounced{false};

std::string nativeUnitId() {
  auto value = foundation::Bundle::main().objectForInfoDictionaryKey("AdmobNativeUnitID");
  return value && value->isString() ? value->string() : std::string();
}

}  // namespace

std::shared_ptr<AdmobNativeView> AdmobNativeView::make(const uikit::Rect& frame) {
  auto view = std::make_shared<AdmobNativeView>(frame);
  view->setBackgroundColor(uikit::Color::clearColor());
  view->setAlpha(0);
  view->buildAssetViews();
  return view;
}

void AdmobNativeView::buildAssetViews() {
  headline_ = std::make_shared<uikit::Label>();
  body_ = std::make_shared<uikit::Label>();
  body_->setNumberOfLines(0);
  callToAction_ = std::make_shared<uikit::Button>();
  icon_ = std::make_shared<uikit::ImageView>();
  stars_ = std::make_shared<uikit::ImageView>();
  store_ = std::make_shared<uikit::Label>();
  price_ = std::make_shared<uikit::Label>();
  media_ = std::make_shared<uikit::View>();
  image_ = std::make_shared<uikit::ImageView>();
  close_ = std::make_shared<uikit::Button>();
  close_->setAccessibilityIdentifier("nativeAdClose");
  close_->addTarget(self<AdmobNativeView>(), &AdmobNativeView::exit, uikit::ControlEvents::touchUpInside);
  for (const std::shared_ptr<uikit::View>& v : std::initializer_list<std::shared_ptr<uikit::View>>{
           headline_, body_, callToAction_, icon_, stars_, store_, price_, media_, image_, close_}) {
    addSubview(v);
  }
  placeAssetViews();
}

// Top to bottom: headline, the media area, the body, then the call to action with the store line beside.
void AdmobNativeView::placeAssetViews() {
  const double width = std::max(0.0, frame().size.width - 2 * kInset);
  double y = kInset;
  icon_->setFrame({kInset, y, kHeadlineHeight, kHeadlineHeight});
  headline_->setFrame(
      {kInset + kHeadlineHeight + kGap, y, std::max(0.0, width - kHeadlineHeight - kGap), kHeadlineHeight});
  close_->setFrame({frame().size.width - kInset - kHeadlineHeight, y, kHeadlineHeight, kHeadlineHeight});
  y += kHeadlineHeight + kGap;
  media_->setFrame({kInset, y, width, imageContentHeight_});
  image_->setFrame({kInset, y, width, imageContentHeight_});
  y += imageContentHeight_ + kGap;
  body_->setFrame({kInset, y, width, kBodyHeight});
  y += kBodyHeight + kGap;
  stars_->setFrame({kInset, y, 80, 16});
  store_->setFrame({kInset, y + 18, 80, 20});
  price_->setFrame({kInset + 84, y + 18, 60, 20});
  callToAction_->setFrame({frame().size.width - kInset - 120, y, 120, kButtonHeight});
}

void AdmobNativeView::refreshAd() {
  adLoader_ = std::make_shared<admob::AdLoader>(nativeUnitId(), rootViewController_);
  adLoader_->setDelegate(self<AdmobNativeView>());
  // The answer to personalised ads counts for native requests as for every other format.
  adLoader_->loadRequest(AdSupport::admobRequest());
  FirebaseAnalyticsSender::ad_request();
}

void AdmobNativeView::adLoaderDidReceiveNativeAd(admob::AdLoader& /*loader*/,
                                                 const std::shared_ptr<admob::NativeAd>& ad) {
  if (auto catalogue = DataParseSingleton::sharedManager()) catalogue->setLastNativeAppInstallAd(ad);
  FirebaseAnalyticsSender::ad_response("success");
  if (!gAnnounced.exchange(true)) {
    foundation::NotificationCenter::defaultCenter().postNotificationName(kImageLoadNotification);
  }
  if (removeAfterLoad_) removeFromSuperview();
}

void AdmobNativeView::adLoaderDidFailToReceiveAdWithError(admob::AdLoader& /*loader*/,
                                                          const foundation::Error& error) {
  setAlpha(0);
  foundation::print("AdmobNativeView failed with error: " + error.localizedDescription);
  FirebaseAnalyticsSender::ad_response(error.localizedDescription);
  std::weak_ptr<AdmobNativeView> weak = self<AdmobNativeView>();
  foundation::DispatchQueue::main().asyncAfter(kRetryDelay, [weak] {
    if (auto me = weak.lock()) me->refreshAd();
  });
}

std::optional<std::string> AdmobNativeView::imageForStars(double rating) {
  if (rating >= 5) return "stars_5";
  if (rating >= 4.5) return "stars_4_5";
  if (rating >= 4) return "stars_4";
  if (rating >= 3.5) return "stars_3_5";
  return std::nullopt;
}

uikit::Size AdmobNativeView::mediaSize(const admob::NativeAd& ad, uikit::Size mediaView) {
  if (ad.hasVideoContent) {
    if (ad.mediaAspectRatio > 0) return {mediaView.width, mediaView.width / ad.mediaAspectRatio};
    if (!ad.images.empty() && ad.images.front().width != 800 && ad.images.front().height != 400) {
      return ad.images.front();
    }
    return mediaView;
  }
  return ad.images.empty() ? uikit::Size{0, 0} : ad.images.front();
}

double AdmobNativeView::imageAreaHeight(uikit::Size media, double width, double screenHeight) {
  // An unknown or empty media size would divide by zero: no image area then.
  if (!(media.width > 0) || !(media.height > 0) || !(width > 0)) return 0;
  return std::min(media.height * (width / media.width), kImageCap * screenHeight);
}

void AdmobNativeView::loadLastNativeAd() {
  auto catalogue = DataParseSingleton::sharedManager();
  auto ad = catalogue ? catalogue->lastNativeAppInstallAd() : nullptr;
  if (!ad) return;
  if (alpha() == 0) {
    uikit::View::animateWithDuration(kFadeIn, [this] { setAlpha(1); });
  }
  setHidden(false);
  setClipsToBounds(true);
  headline_->setText(ad->headline);
  headline_->setTextColor(uikit::Color::whiteColor());
  body_->setText(ad->body);
  body_->setTextColor(uikit::Color::whiteColor());
  icon_->setImage(nullptr);
  callToAction_->setTitle(ad->callToAction, uikit::ControlState::normal);
  callToAction_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
  callToAction_->titleLabel()->setMinimumScaleFactor(0.5);
  callToAction_->setUserInteractionEnabled(false);
  callToAction_->layer()->setCornerRadius(15);
  callToAction_->setClipsToBounds(true);

  media_->setHidden(!ad->hasVideoContent);
  image_->setHidden(ad->hasVideoContent);
  const auto media = mediaSize(*ad, media_->frame().size);
  const auto screen = uikit::Screen::mainScreen().bounds().size;
  imageContentHeight_ = imageAreaHeight(media, image_->frame().size.width, screen.height);

  starImageName_ = ad->starRating ? imageForStars(*ad->starRating) : std::nullopt;
  stars_->setImage(starImageName_ ? uikit::Image::imageNamed(*starImageName_) : nullptr);
  stars_->setHidden(!ad->starRating);
  store_->setText(ad->store.value_or(""));
  store_->setHidden(!ad->store);
  price_->setText(ad->price.value_or(""));
  price_->setHidden(!ad->price);

  if (needResize_) {
    // The cell's fixed card: what the body leaves of its image budget, never below nothing.
    imageContentHeight_ = std::max(0.0, kCellImageBase - body_->frame().size.height);
    close_->removeFromSuperview();
    setFrame({frame().origin.x, frame().origin.y, screen.width, kCellHeight});
    placeAssetViews();
    globalHeight_ = kCellHeight;
  } else {
    placeAssetViews();
    globalHeight_ = callToAction_->frame().origin.y + callToAction_->frame().size.height + 12;
  }
}

void AdmobNativeView::exit() {
  setAlpha(0);
  setHidden(true);
  if (closeBlock_) closeBlock_();
}

void AdmobNativeView::removeFromSuperview() {
  exit();
  uikit::View::removeFromSuperview();
}

void AdmobNativeView::resetForTesting() { gAnnounced = false; }

}  // namespace tesvane
