/*
 * Registers a builder that assembles the native-ad card under AdmobNativeView::kNibName in code.
 * The builder lays out the subviews with fixed-size Auto Layout constraints. It hands them to the
 * ad view, along with the height constraints the root view may change later, and wires the close
 * button to AdmobNativeView::exit.
 */
#include "resources/AdsInterfaceFiles.h"

#include <mutex>

#include "ads/AdmobNativeView.h"
#include "platform/uikit/Nib.h"

namespace tesvane {

namespace {

using uikit::LayoutConstraint;

// Spacing in points. kLine is both the icon and close-button side and the headline height.
constexpr double kInset = 16;
constexpr double kGap = 8;
constexpr double kLine = 24;
constexpr double kBodyHeight = 60;
constexpr double kButtonWidth = 120;
constexpr double kButtonHeight = 40;

// The card: a dark blur behind the ad container, which holds, top to bottom, the icon with the headline
// (and the close button on the right), the media area (video and still image in the same place), the body,
// then the rating, store and price on the left and the call to action on the right.
uikit::Nib::Objects buildNativeAd(const std::shared_ptr<uikit::Object>& /*owner*/) {
  using namespace uikit::Autoresizing;
  // The blur resizes with the root through its autoresizing mask. The card below uses constraints
  // instead, so its mask translation is turned off.
  auto root = std::make_shared<AdmobNativeView>();
  auto blur = std::make_shared<uikit::VisualEffectView>();
  blur->setAutoresizingMask(flexibleWidth | flexibleHeight);
  root->addSubview(blur);

  auto card = std::make_shared<admob::NativeAdView>();
  card->setAccessibilityIdentifier("nativeAd");
  auto icon = std::make_shared<uikit::ImageView>();
  auto headline = std::make_shared<uikit::Label>();
  headline->setAccessibilityIdentifier("nativeAdHeadline");
  auto close = std::make_shared<uikit::Button>();
  close->setAccessibilityIdentifier("nativeAdClose");
  auto media = std::make_shared<admob::MediaView>();
  auto image = std::make_shared<uikit::ImageView>();
  auto body = std::make_shared<uikit::Label>();
  body->setNumberOfLines(0);
  auto stars = std::make_shared<uikit::ImageView>();
  auto store = std::make_shared<uikit::Label>();
  auto price = std::make_shared<uikit::Label>();
  auto action = std::make_shared<uikit::Button>();
  action->setAccessibilityIdentifier("nativeAdAction");

  root->addSubview(card);
  card->setTranslatesAutoresizingMaskIntoConstraints(false);
  // Every subview is added to the card, not the root, and switched to constraints. Otherwise the
  // autoresizing constraints would clash with the ones below.
  for (const std::shared_ptr<uikit::View>& v : std::initializer_list<std::shared_ptr<uikit::View>>{
           icon, headline, close, media, image, body, stars, store, price, action}) {
    card->addSubview(v);
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }

  // The card has no bottom constraint, so this constant alone sets its height. It is kept and
  // handed to the root view, which can change it.
  auto globalHeight = card->heightAnchor().constraintEqualToConstant(AdmobNativeView::kCellHeight);
  // Starts at 0, so the image and media area take no space until the root changes this constraint.
  // With 0, the body starts at 16 + 24 + 8 + 0 + 8 = 56 from the card's top.
  auto imageHeight = image->heightAnchor().constraintEqualToConstant(0);
  // Vertically, with the image at height 0, the icon row spans 16–40, the body 56–116, the stars
  // 124–140 and the store and price 142–162, while the action button spans 124–164. Any image
  // height shifts every element below it by that amount.
  LayoutConstraint::activateConstraints({
      card->topAnchor().constraintEqualToAnchor(root->topAnchor()),
      card->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
      card->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
      globalHeight,
      icon->topAnchor().constraintEqualToAnchor(card->topAnchor(), kInset),
      icon->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), kInset),
      icon->widthAnchor().constraintEqualToConstant(kLine),
      icon->heightAnchor().constraintEqualToConstant(kLine),
      headline->topAnchor().constraintEqualToAnchor(icon->topAnchor()),
      headline->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), kGap),
      // Not tied to the close button: the cell's card removes it.
      headline->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor(), -(kInset + kLine + kGap)),
      headline->heightAnchor().constraintEqualToConstant(kLine),
      close->topAnchor().constraintEqualToAnchor(icon->topAnchor()),
      close->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor(), -kInset),
      close->widthAnchor().constraintEqualToConstant(kLine),
      close->heightAnchor().constraintEqualToConstant(kLine),
      image->topAnchor().constraintEqualToAnchor(icon->bottomAnchor(), kGap),
      image->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), kInset),
      image->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor(), -kInset),
      imageHeight,
      media->topAnchor().constraintEqualToAnchor(image->topAnchor()),
      media->leadingAnchor().constraintEqualToAnchor(image->leadingAnchor()),
      media->trailingAnchor().constraintEqualToAnchor(image->trailingAnchor()),
      media->heightAnchor().constraintEqualToAnchor(image->heightAnchor()),
      body->topAnchor().constraintEqualToAnchor(image->bottomAnchor(), kGap),
      body->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), kInset),
      body->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor(), -kInset),
      body->heightAnchor().constraintEqualToConstant(kBodyHeight),
      stars->topAnchor().constraintEqualToAnchor(body->bottomAnchor(), kGap),
      stars->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), kInset),
      stars->widthAnchor().constraintEqualToConstant(80),
      stars->heightAnchor().constraintEqualToConstant(16),
      store->topAnchor().constraintEqualToAnchor(stars->bottomAnchor(), 2),
      store->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), kInset),
      store->widthAnchor().constraintEqualToConstant(80),
      store->heightAnchor().constraintEqualToConstant(20),
      price->topAnchor().constraintEqualToAnchor(store->topAnchor()),
      price->leadingAnchor().constraintEqualToAnchor(store->trailingAnchor(), 4),
      price->widthAnchor().constraintEqualToConstant(60),
      price->heightAnchor().constraintEqualToConstant(20),
      action->topAnchor().constraintEqualToAnchor(body->bottomAnchor(), kGap),
      action->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor(), -kInset),
      action->widthAnchor().constraintEqualToConstant(kButtonWidth),
      action->heightAnchor().constraintEqualToConstant(kButtonHeight),
  });

  // Registers each subview with the ad view by role, so the ad view knows where each part of the
  // ad goes.
  card->setIconView(icon);
  card->setHeadlineView(headline);
  card->setMediaView(media);
  card->setImageView(image);
  card->setBodyView(body);
  card->setStarRatingView(stars);
  card->setStoreView(store);
  card->setPriceView(price);
  card->setCallToActionView(action);
  // The root keeps the card, blur, close button and both height constraints for later use.
  root->setAppInstallAdView(card);
  root->setBlur(blur);
  root->setCloseButton(close);
  root->setGlobalHeightConstraint(globalHeight);
  root->setImageContentHeightConstraint(imageHeight);
  // Only a touch that ends inside the close button calls exit.
  close->addTarget(root, &AdmobNativeView::exit, uikit::ControlEvents::touchUpInside);
  // The root is the only top-level object. The owner argument is not used.
  return {root};
}

}  // namespace

void registerAdsInterfaceFiles() {
  // call_once makes repeated or concurrent calls register the builder only once.
  static std::once_flag once;
  std::call_once(once, [] { uikit::Nib::registerBuilder(AdmobNativeView::kNibName, buildNativeAd); });
}

}  // namespace tesvane
