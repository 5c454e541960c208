/*
 * Shows one native AdMob ad as a card built from its interface file. `refreshAd` sends a request;
 * a received ad is stored in the catalogue and not drawn here, so any card shows it on its next
 * `loadLastNativeAd`. `loadLastNativeAd` fills the asset views, then sizes the image area and the
 * card through two optional constraint outlets. A failed request retries after `kRetryDelay`
 * seconds for as long as the card lives. On an iPad the card re-lays itself out on each device
 * turn; `removeFromSuperview` drops that observer and runs the close block.
 */
#include "ads/AdmobNativeView.h"

#include <algorithm>
#include <atomic>

#include "ads/AdSupport.h"
#include "catalogue/BuildSettings.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ShapeLayer.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

namespace {

// The image area never takes more than this share of the screen's height.
constexpr double kImageCap = 0.55;
// In a fixed-size cell, the image area gets this height minus the body label's height.
constexpr double kCellImageBase = 230;
// The space left below the call-to-action button when the card fits its content.
constexpr double kCardBottom = 12;
constexpr double kFadeIn = 0.2;
constexpr double kCornerRadius = 15;
constexpr const char* kOutlineName = "nativeAdOutline";

// This flag is shared by every card in the process: only the first ad received posts
// `kImageLoadNotification`. `exchange` makes sure only one caller sees false, even across threads.
// `resetForTesting` clears it.
std::atomic<bool> gAnnounced{false};

// The simulated network sends sizes only: its pictures are flat grey of that size.
std::shared_ptr<uikit::Image> picture(const uikit::Size& size) {
  return uikit::Image::solid(size, 1, 0.5, 0.5, 0.5);
}

}  // namespace

std::shared_ptr<AdmobNativeView> AdmobNativeView::make(const uikit::Rect& frame) {
  auto view = uikit::Nib::loadFirst<AdmobNativeView>(kNibName);
  if (!view) {
    // A broken interface file still gives a card that shows nothing rather than no card.
    foundation::print("AdmobNativeView: the interface file has no card");
    view = std::make_shared<AdmobNativeView>();
  }
  view->setFrame(frame);
  view->setBackgroundColor(uikit::Color::clearColor());
  view->setAlpha(0);
  view->observers_.clear();
  // Only iPads observe orientation; other devices never fill `observers_`.
  if (isIPad()) view->observeOrientation();
  return view;
}

AdmobNativeView::~AdmobNativeView() { forgetObservers(); }

void AdmobNativeView::awakeFromNib() {
  uikit::View::awakeFromNib();
  if (auto b = blur()) b->setEffect(uikit::BlurEffect::effectWithStyle(uikit::BlurEffectStyle::dark));
}

// The observer holds the card weakly, so a card its cell drops is freed even before it leaves its superview.
void AdmobNativeView::observeOrientation() {
  std::weak_ptr<AdmobNativeView> weak = self<AdmobNativeView>();
  observers_.push_back(foundation::NotificationCenter::defaultCenter().addObserverForName(
      uikit::Device::orientationDidChangeNotification, foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Posting, [weak](const foundation::Notification&) {
        // The observer runs on the posting queue, so layout is moved onto the main queue. A card
        // freed in between is skipped.
        foundation::DispatchQueue::main().async([weak] {
          auto me = weak.lock();
          if (!me) return;
          // The parent is laid out first so the card is sized against the parent's new bounds.
          if (auto parent = me->superview()) parent->layoutIfNeeded();
          me->layoutIfNeeded();
          foundation::print("frame = " + uikit::describe(me->frame()));
        });
      }));
}

void AdmobNativeView::forgetObservers() {
  auto& center = foundation::NotificationCenter::defaultCenter();
  for (auto& token : observers_) center.removeObserver(token);
  // Clearing the list makes a second call a no-op, so the destructor can run after
  // `removeFromSuperview` without removing a token twice.
  observers_.clear();
}

void AdmobNativeView::refreshAd() {
  admob::NativeAdOptions options;
  options.startMuted = true;
  options.mediaAspectRatio = admob::NativeAdOptions::MediaAspectRatio::landscape;
  options.adChoicesPosition = admob::NativeAdOptions::AdChoicesPosition::bottomRight;
  // Each call replaces the loader, so only the newest request's callbacks arrive here. The unit ID
  // comes from the build setting alone.
  adLoader_ = std::make_shared<admob::AdLoader>(buildSetting(AdSupport::kAdmobNativeUnit),
                                                rootViewController_, options);
  adLoader_->setDelegate(self<AdmobNativeView>());
  // The answer to personalised ads counts for native requests as for every other format.
  adLoader_->loadRequest(AdSupport::admobRequest());
  // Counted once per request; `ad_response` is sent on both success and failure.
  FirebaseAnalyticsSender::ad_request();
}

void AdmobNativeView::adLoaderDidReceiveNativeAd(admob::AdLoader& /*loader*/,
                                                 const std::shared_ptr<admob::NativeAd>& ad) {
  // The ad is only stored; nothing is drawn until some card calls `loadLastNativeAd`.
  if (auto catalogue = DataParseSingleton::sharedManager()) catalogue->setLastNativeAppInstallAd(ad);
  FirebaseAnalyticsSender::ad_response("success");
  if (!gAnnounced.exchange(true)) {
    foundation::NotificationCenter::defaultCenter().postNotificationName(kImageLoadNotification);
  }
  // A card used only to fetch an ad leaves after the answer, which also drops its observers and
  // runs its close block.
  if (removeAfterLoad_) removeFromSuperview();
}

void AdmobNativeView::adLoaderDidFailToReceiveAdWithError(admob::AdLoader& /*loader*/,
                                                          const foundation::Error& error) {
  setAlpha(0);
  foundation::print("AdmobNativeView failed with error: " + error.localizedDescription);
  FirebaseAnalyticsSender::ad_response(error.localizedDescription);
  std::weak_ptr<AdmobNativeView> weak = self<AdmobNativeView>();
  // The retry holds the card weakly, so a freed card stops retrying.
  foundation::DispatchQueue::main().asyncAfter(kRetryDelay, [weak] {
    if (auto me = weak.lock()) me->refreshAd();
  });
}

// For example, 4.7 gives "stars_4_5", 4.0 gives "stars_4" and 3.4 gives none.
std::optional<std::string> AdmobNativeView::imageForStars(double rating) {
  if (rating >= 5) return "stars_5";
  if (rating >= 4.5) return "stars_4_5";
  if (rating >= 4) return "stars_4";
  if (rating >= 3.5) return "stars_3_5";
  return std::nullopt;
}

uikit::Size AdmobNativeView::mediaSize(const admob::NativeAd& ad, uikit::Size mediaView) {
  // For example, a video with aspect ratio 1.6 in a 320-wide media view gives 320 by 200. With no
  // usable ratio, the first image is used unless its width is 800 or its height is 400; after that
  // comes the media view's own size.
  if (ad.hasVideoContent) {
    if (ad.mediaAspectRatio > 0) return {mediaView.width, mediaView.width / ad.mediaAspectRatio};
    if (!ad.images.empty() && ad.images.front().width != 800 && ad.images.front().height != 400) {
      return ad.images.front();
    }
    return mediaView;
  }
  return ad.images.empty() ? uikit::Size{0, 0} : ad.images.front();
}

// For example, 1200 by 600 media shown 300 wide is 600 × 0.25 = 150 high; on an 800-high screen
// the cap is 440, so the result is 150. The negated tests also reject NaN.
double AdmobNativeView::imageAreaHeight(uikit::Size media, double width, double screenHeight) {
  // An unknown or empty media size would divide by zero: no image area then.
  if (!(media.width > 0) || !(media.height > 0) || !(width > 0)) return 0;
  return std::min(media.height * (width / media.width), kImageCap * screenHeight);
}

void AdmobNativeView::setConstant(const std::shared_ptr<uikit::LayoutConstraint>& c, double value) {
  if (c) c->setConstant(value);
  // Layout runs even when the constraint is missing, so frames read afterwards are current.
  layoutIfNeeded();
}

void AdmobNativeView::loadLastNativeAd() {
  auto catalogue = DataParseSingleton::sharedManager();
  auto ad = catalogue ? catalogue->lastNativeAppInstallAd() : nullptr;
  auto card = appInstallAdView();
  // Without a stored ad or a card outlet, the view is left exactly as it was.
  if (!ad || !card) return;
  // The fade runs only from fully invisible, so showing the ad again on a visible card does not
  // flash.
  if (alpha() == 0) {
    uikit::View::animateWithDuration(kFadeIn, [this] { setAlpha(1); });
  }
  setHidden(false);
  // Layout runs before the frames are read, because both the media size and the image width depend
  // on them.
  layoutIfNeeded();

  auto media = card->mediaView();
  auto image = card->imageView();
  auto icon = card->iconView();
  if (media) media->setMediaContent(ad);
  card->setNativeAd(ad);
  card->setClipsToBounds(true);
  if (auto headline = card->headlineView()) headline->setText(ad->headline);
  if (icon) icon->setImage(ad->icon ? picture(*ad->icon) : nullptr);
  if (auto body = card->bodyView()) body->setText(ad->body);
  if (auto action = card->callToActionView()) {
    action->setTitle(ad->callToAction, uikit::ControlState::normal);
    action->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    action->titleLabel()->setMinimumScaleFactor(0.5);
    action->setAlpha(1);
    action->layer()->setCornerRadius(15);
    action->setClipsToBounds(true);
  }

  // Exactly one of the media view and the image view is shown: the media view for video, the image
  // view otherwise.
  if (media) media->setHidden(!ad->hasVideoContent);
  if (image) {
    image->setHidden(ad->hasVideoContent);
    if (!ad->hasVideoContent) image->setImage(ad->images.empty() ? nullptr : picture(ad->images.front()));
  }
  const auto mediaBox = mediaSize(*ad, media ? media->frame().size : uikit::Size{0, 0});

  const auto border = uikit::Color(170 / 255.0, 166 / 255.0, 162 / 255.0, 1);
  for (const std::shared_ptr<uikit::View>& v :
       {std::static_pointer_cast<uikit::View>(media), std::static_pointer_cast<uikit::View>(image),
        std::static_pointer_cast<uikit::View>(icon)}) {
    if (!v) continue;
    v->layer()->setBorderWidth(1);
    v->layer()->setBorderColor(border);
  }
  // Layout runs again after the borders and media are set, so the image view's width is current
  // before the image area is sized.
  layoutIfNeeded();

  const auto screen = uikit::Screen::mainScreen().bounds().size;
  setConstant(imageContentHeightConstraint(),
              imageAreaHeight(mediaBox, image ? image->frame().size.width : 0, screen.height));

  starImageName_ = ad->starRating ? imageForStars(*ad->starRating) : std::nullopt;
  if (auto stars = card->starRatingView()) {
    stars->setImage(starImageName_ ? uikit::Image::imageNamed(*starImageName_) : nullptr);
    // The star view is hidden only when there is no rating; a rating below 3.5 leaves it visible
    // with no image.
    stars->setHidden(!ad->starRating);
  }
  if (auto store = card->storeView()) {
    store->setText(ad->store.value_or(""));
    store->setHidden(!ad->store);
  }
  if (auto price = card->priceView()) {
    price->setText(ad->price.value_or(""));
    price->setHidden(!ad->price);
  }
  if (auto action = card->callToActionView()) action->setUserInteractionEnabled(false);

  double cardHeight = kCellHeight;
  // When `needResize_` is set, the card is a fixed cell: as wide as the screen, `kCellHeight`
  // high, with no close button. For example, a 70-high body leaves 160 for the image area.
  if (needResize_) {
    // The cell's fixed card: what the body leaves of its image budget, never below nothing.
    const double body = card->bodyView() ? card->bodyView()->frame().size.height : 0;
    setConstant(imageContentHeightConstraint(), std::max(0.0, kCellImageBase - body));
    if (auto close = closeButton()) close->removeFromSuperview();
    setFrame({frame().origin.x, frame().origin.y, screen.width, kCellHeight});
  } else if (auto action = card->callToActionView()) {
    // Otherwise the card ends 12 below the button; a button at y 300 that is 44 high gives 356.
    // With no button, the height stays at `kCellHeight`.
    cardHeight = action->frame().origin.y + action->frame().size.height + kCardBottom;
  }
  setConstant(globalHeightConstraint(), cardHeight);

  // Rounding comes after the height constraints, whose layout passes give the card the bounds the
  // mask and outline need.
  roundCorners(card);
  if (auto headline = card->headlineView()) headline->setTextColor(uikit::Color::whiteColor());
  if (auto body = card->bodyView()) body->setTextColor(uikit::Color::whiteColor());

  if (isIPad()) {
    const bool landscape = screen.width > screen.height;
    // On an iPad the frame set above is replaced by a fixed 1024 by 768 (landscape) or 768 by
    // 1024, chosen by the screen's current shape.
    setFrame(landscape ? uikit::Rect{0, 0, 1024, 768} : uikit::Rect{0, 0, 768, 1024});
  }
}

// Two opposite corners rounded, with a white outline drawn over the card. A card configured again keeps
// one outline.
void AdmobNativeView::roundCorners(const std::shared_ptr<admob::NativeAdView>& card) {
  const auto bounds = card->bounds();
  const auto path = uikit::BezierPath::bezierPathWithRoundedRect(
      bounds, uikit::RectCorner::topRight | uikit::RectCorner::bottomLeft, {kCornerRadius, kCornerRadius});
  auto mask = std::make_shared<uikit::ShapeLayer>();
  mask->setFrame(bounds);
  mask->setPath(path);
  card->layer()->setMask(mask);

  // The loop works on a copy of the sublayer list, so removing outlines while looping is fine.
  auto layers = card->layer()->sublayers();
  for (const auto& layer : layers) {
    if (layer->name() == kOutlineName) layer->removeFromSuperlayer();
  }
  auto outline = std::make_shared<uikit::ShapeLayer>();
  outline->setName(kOutlineName);
  outline->setFrame(bounds);
  outline->setPath(path);
  outline->setStrokeColor(uikit::Color::whiteColor());
  outline->setFillColor(std::nullopt);
  outline->setLineWidth(2);
  card->layer()->addSublayer(outline);
}

std::shared_ptr<uikit::ViewController> AdmobNativeView::getViewController() const {
  // The walk starts at the view's next responder and ends at the first view controller, or returns
  // null at the chain's end.
  for (auto responder = nextResponder(); responder; responder = responder->nextResponder()) {
    if (auto controller = std::dynamic_pointer_cast<uikit::ViewController>(responder)) return controller;
  }
  return nullptr;
}

// Hides the card and runs the close block but leaves it in its superview.
void AdmobNativeView::exit() {
  setAlpha(0);
  setHidden(true);
  if (closeBlock_) closeBlock_();
}

void AdmobNativeView::removeFromSuperview() {
  // Observers go first, so no orientation callback touches a card that is being removed.
  forgetObservers();
  exit();
  uikit::View::removeFromSuperview();
}

// Gives 0 when the constraint outlet is missing; `globalHeight` below works the same way.
double AdmobNativeView::imageContentHeight() const {
  auto c = imageContentHeightConstraint();
  return c ? c->constant() : 0;
}
double AdmobNativeView::globalHeight() const {
  auto c = globalHeightConstraint();
  return c ? c->constant() : 0;
}

// Lets the next received ad post the notification again.
void AdmobNativeView::resetForTesting() { gAnnounced = false; }

}  // namespace tesvane
