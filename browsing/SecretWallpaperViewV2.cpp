/*
 * Builds and drives the second secret-wallpaper cover. A builder, registered once under the
 * interface-file name, assembles the overlay in code: a full-screen picture, a title, a text and a
 * round play button holding a glyph and a hidden spinner. The builder also wires the button's tap
 * to playAd. loadFromNib registers before it loads, so the builder is always in place. configure
 * fills the texts and then styles the views. playAd either presents a ready rewarded video at
 * once, or puts the views into waiting, loads a video and presents once the load answers.
 */
#include "browsing/SecretWallpaperViewV2.h"

#include <mutex>

#include "ads/RewardedAd.h"
#include "browsing/SecretWallpaperUnlock.h"
#include "catalogue/Logger.h"
#include "catalogue/ResourceManager.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/Screen.h"
#include "viewkit/ColorExtensions.h"
#include "viewkit/FontPalette.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {

// The owner argument is ignored and every frame is derived from the main screen's width. On a
// 375-point screen the labels are 327 wide at x 24, and the 80-point button sits at x 147.5, so it
// is centred.
uikit::Nib::Objects buildSecretWallpaperViewV2(const std::shared_ptr<uikit::Object>&) {
  auto overlay = std::make_shared<SecretWallpaperViewV2>(uikit::Screen::mainScreen().bounds());
  const double width = overlay->bounds().size.width;
  auto picture = std::make_shared<uikit::ImageView>(uikit::Image::imageNamed("secret_wallpaper-42.jpg"));
  picture->setAccessibilityIdentifier("secretV2Image");
  picture->setTranslatesAutoresizingMaskIntoConstraints(false);
  overlay->addSubview(picture);
  layoutAttachAllWithMargin(picture, 0);
  auto top = std::make_shared<uikit::Label>(uikit::Rect{{24, 160}, {width - 48, 44}});
  top->setAccessibilityIdentifier("secretV2Title");
  auto bottom = std::make_shared<uikit::Label>(uikit::Rect{{24, 212}, {width - 48, 60}});
  bottom->setAccessibilityIdentifier("secretV2Text");
  bottom->setNumberOfLines(0);
  auto button = std::make_shared<uikit::Button>(uikit::Rect{{width / 2 - 40, 320}, {80, 80}});
  button->setAccessibilityIdentifier("secretV2Play");
  // The 24-point glyph at 28,28 is centred in the 80-point button (28 + 12 = 40).
  auto glyph = std::make_shared<uikit::ImageView>(uikit::Rect{{28, 28}, {24, 24}});
  glyph->setAccessibilityIdentifier("secretV2Glyph");
  button->addSubview(glyph);
  auto spinner = std::make_shared<uikit::ActivityIndicatorView>(uikit::ActivityIndicatorViewStyle::white);
  spinner->setAccessibilityIdentifier("secretV2Spinner");
  // This is the button's centre in its own coordinates; alpha 0 keeps the spinner invisible until
  // setWaiting shows it.
  spinner->setCenter(uikit::Point{40, 40});
  spinner->setAlpha(0);
  button->addSubview(spinner);
  for (const auto& view : std::vector<std::shared_ptr<uikit::View>>{top, bottom, button})
    overlay->addSubview(view);
  button->addTarget(overlay, &SecretWallpaperViewV2::playAd, uikit::ControlEvents::touchUpInside);
  overlay->setImage(picture);
  overlay->setTopLabel(top);
  overlay->setBottomLabel(bottom);
  overlay->setButton(button);
  overlay->setActivityIndicator(spinner);
  overlay->setPlayImageView(glyph);
  // The overlay is the only top-level object, so loadFirst returns it. Its subviews stay alive
  // through the view tree, because the outlets hold them weakly.
  return {overlay};
}

}  // namespace

void registerSecretWallpaperViewV2InterfaceFile() {
  // call_once makes repeated or concurrent registration harmless.
  static std::once_flag once;
  std::call_once(
      once, [] { uikit::Nib::registerBuilder(SecretWallpaperViewV2::kNibName, buildSecretWallpaperViewV2); });
}

std::shared_ptr<SecretWallpaperViewV2> SecretWallpaperViewV2::loadFromNib() {
  registerSecretWallpaperViewV2InterfaceFile();
  return uikit::Nib::loadFirst<SecretWallpaperViewV2>(kNibName);
}

void SecretWallpaperViewV2::configure() {
  fillTexts();
  styleViews();
}

void SecretWallpaperViewV2::fillTexts() {
  if (auto label = topLabel()) label->setText(ResourceManager::string(ResourceID::secret_wallpaper_title));
  if (auto label = bottomLabel()) label->setText(ResourceManager::string(ResourceID::secret_wallpaper_text));
}

void SecretWallpaperViewV2::styleViews() {
  if (auto label = topLabel()) label->setFont(FontPalette::largeTitle());
  if (auto label = bottomLabel()) label->setFont(FontPalette::mediumBody());
  auto play = button();
  if (!play) return;
  play->layer()->setBorderColor(appPink());
  play->layer()->setBorderWidth(2);
  // Half the width makes a circle only for a square button; with the builder's 80 by 80 frame the
  // radius is 40.
  play->layer()->setCornerRadius(play->frame().size.width / 2);
  play->setClipsToBounds(true);
  addGradientLayerWithColorTop(play, appPink(), appDeepPink(), true);
  addInnerShadowLayerWithColor(play, uikit::Color(0, 0, 0, 0.5), uikit::Size{0, 0}, 6);
  addShadowLayerWithColor(play, uikit::Color(0, 0, 0, 0.32), uikit::Size{0, 8}, 16);
}

// Switches the glyph, the spinner and the button's interaction together. Disabling the button is
// what makes further taps be ignored during a load.
void SecretWallpaperViewV2::setWaiting(bool waiting) {
  if (auto glyph = playImageView()) glyph->setHidden(waiting);
  if (auto spinner = activityIndicator()) {
    spinner->setAlpha(waiting ? 1 : 0);
    if (waiting)
      spinner->startAnimating();
    else
      spinner->stopAnimating();
  }
  if (auto play = button()) play->setUserInteractionEnabled(!waiting);
}

void SecretWallpaperViewV2::playAd(const std::shared_ptr<uikit::Button>&) {
  Logger::log(LoggerEvent::press_button_unlock_secret_wallpaper);
  // A ready video skips the waiting state entirely.
  if (RewardedAd::shared()->isReady()) {
    presentAd();
    return;
  }
  setWaiting(true);
  // The callback holds the overlay weakly, so a cover removed during the load is not kept alive
  // and presents nothing. The load's result flag is ignored, and presentAd runs either way.
  std::weak_ptr<SecretWallpaperViewV2> weak = self<SecretWallpaperViewV2>();
  loadSecretWallpaperVideo([weak](bool) {
    auto overlay = weak.lock();
    if (!overlay) return;
    overlay->setWaiting(false);
    overlay->presentAd();
  });
}

// Every call passes the same options: the secret-wallpaper interstitial occasion, with unlock
// logging on. The presenter is the controller that parentViewController finds for this view.
void SecretWallpaperViewV2::presentAd() {
  SecretUnlockOptions options;
  options.interstitialOccasion = InterstitialType::secretWallpaper;
  options.logUnlock = true;
  presentSecretWallpaperAd(parentViewController(self<uikit::View>()), options);
}

}  // namespace tesvane
