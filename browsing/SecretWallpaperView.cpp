/*
 * Builds the cover laid over a locked secret wallpaper (blurred backdrop, faint preview, two
 * labels and a play button) through a builder registered as an interface file, and drives its ad
 * flow. Tapping play shows a ready rewarded video at once; otherwise it shows a spinner, loads a
 * video and tries again through presentSecretWallpaperAd. On a pad, one cover at a time listens
 * for orientation changes and halves its two outer margins in landscape, keeping the original
 * constants beside the constraints. The observer slot is process-wide, and its owner frees it on
 * removal or destruction.
 */
#include "browsing/SecretWallpaperView.h"

#include <mutex>

#include "ads/RewardedAd.h"
#include "browsing/SecretWallpaperUnlock.h"
#include "catalogue/Associating.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/FoundationExtensions.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/Screen.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {

// At most one overlay follows rotation at a time: the one that registered while nobody did.
struct OrientationObserver {
  // The registration handle; resetting it is how the owner gives the slot up.
  foundation::ObserverToken token;
  // Compared with this for identity only, never dereferenced.
  const SecretWallpaperView* owner = nullptr;
};
// A function-local static, so every cover shares the one slot.
OrientationObserver& orientationObserver() {
  static OrientationObserver observer;
  return observer;
}

std::shared_ptr<AutoFontSizeLabel> makeLabel(const std::string& text, const char* id, double size) {
  auto label = std::make_shared<AutoFontSizeLabel>();
  label->setText(text);
  label->setAccessibilityIdentifier(id);
  label->setFont(uikit::Font::systemFontOfSize(size, uikit::FontWeight::semibold));
  label->setTextColor(uikit::Color::whiteColor());
  label->setTextAlignment(uikit::TextAlignment::center);
  label->setNumberOfLines(0);
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  return label;
}

// The owner argument is unused; the cover is sized to the main screen and returned as the only
// loaded object.
uikit::Nib::Objects buildSecretWallpaperView(const std::shared_ptr<uikit::Object>&) {
  auto overlay = std::make_shared<SecretWallpaperView>(uikit::Screen::mainScreen().bounds());
  auto blur = std::make_shared<uikit::VisualEffectView>(
      uikit::BlurEffect::effectWithStyle(uikit::BlurEffectStyle::dark), overlay->bounds());
  blur->setAccessibilityIdentifier("secretBlur");
  blur->setTranslatesAutoresizingMaskIntoConstraints(false);
  overlay->addSubview(blur);
  // Blur and picture are pinned to every edge, so they follow the cover's size once create
  // reframes it.
  layoutAttachAllWithMargin(blur, 0);
  auto picture = std::make_shared<uikit::ImageView>(uikit::Image::imageNamed("secret_wallpaper-42.jpg"));
  picture->setAccessibilityIdentifier("secretImage");
  picture->setAlpha(0.3);
  picture->setTranslatesAutoresizingMaskIntoConstraints(false);
  overlay->addSubview(picture);
  layoutAttachAllWithMargin(picture, 0);

  auto top = makeLabel(localized("Secret wallpaper"), "secretTopLabel", 24);
  auto bottom = makeLabel(localized("Watch a short video to unlock it"), "secretBottomLabel", 15);
  auto button = std::make_shared<uikit::Button>(uikit::Rect{{0, 0}, {200, 60}});
  button->setAccessibilityIdentifier("secretPlay");
  button->setTitle(localized("Watch video"), uikit::ControlState::normal);
  button->setBackgroundImage(uikit::Image::imageNamed(SecretWallpaperView::kPlayImageName),
                             uikit::ControlState::normal);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  for (const auto& view : std::vector<std::shared_ptr<uikit::View>>{top, bottom, button})
    overlay->addSubview(view);

  // Both margins are 160 points from the cover's edges; prepareRotation stores these values and
  // rotate halves them in landscape.
  auto topSpace = top->topAnchor().constraintEqualToAnchor(overlay->topAnchor(), 160);
  auto buttonSpace = button->bottomAnchor().constraintEqualToAnchor(overlay->bottomAnchor(), -160);
  // A small grid cell cannot hold both margins: there they give way rather than the layout.
  topSpace->setPriority(750);
  buttonSpace->setPriority(750);
  uikit::LayoutConstraint::activateConstraints({
      topSpace,
      top->leadingAnchor().constraintEqualToAnchor(overlay->leadingAnchor(), 24),
      top->trailingAnchor().constraintEqualToAnchor(overlay->trailingAnchor(), -24),
      bottom->topAnchor().constraintEqualToAnchor(top->bottomAnchor(), 12),
      bottom->leadingAnchor().constraintEqualToAnchor(overlay->leadingAnchor(), 24),
      bottom->trailingAnchor().constraintEqualToAnchor(overlay->trailingAnchor(), -24),
      buttonSpace,
      button->centerXAnchor().constraintEqualToAnchor(overlay->centerXAnchor()),
      // Never wider than the cover, down to a grid tile.
      button->widthAnchor().constraintLessThanOrEqualToAnchor(overlay->widthAnchor()),
  });
  button->addTarget(overlay, &SecretWallpaperView::showAd, uikit::ControlEvents::touchUpInside);
  overlay->setButton(button);
  overlay->setTopLabel(top);
  overlay->setBottomLAbel(bottom);
  overlay->setBlur(blur);
  overlay->setImage(picture);
  // Only these two constraints change with orientation; the side insets stay.
  overlay->setConstraintsForLanscape({topSpace, buttonSpace});
  return {overlay};
}

}  // namespace

void registerSecretWallpaperViewInterfaceFile() {
  // call_once keeps the builder registered exactly once, however many covers are created and from
  // whatever thread.
  static std::once_flag once;
  std::call_once(
      once, [] { uikit::Nib::registerBuilder(SecretWallpaperView::kNibName, buildSecretWallpaperView); });
}

std::shared_ptr<SecretWallpaperView> SecretWallpaperView::create(const uikit::Rect& frame) {
  registerSecretWallpaperViewInterfaceFile();
  auto overlay = uikit::Nib::loadFirst<SecretWallpaperView>(kNibName);
  overlay->setFrame(frame);
  // Clipping keeps the spinner and the background image inside the button.
  if (auto play = overlay->button()) play->setClipsToBounds(true);
  // Only a pad cover can take the slot, and only while no other cover holds it; every other cover
  // keeps its portrait margins.
  if (isIPad() && !orientationObserver().token.isActive()) overlay->prepareRotation();
  return overlay;
}

SecretWallpaperView::~SecretWallpaperView() {
  // A cover released without leaving its superview must not leave a dangling observer behind.
  dropOrientationObserver();
}

void SecretWallpaperView::prepareRotation() {
  for (const auto& constraint : constraintsForLanscape_) {
    // Each original constant is stored once under its constraint, so rotate always halves or
    // restores from it and repeated turns never compound: 160 becomes 80 in landscape and 160
    // again in portrait.
    setAssociatedObject(constraint, std::make_shared<float>(static_cast<float>(constraint->constant())));
  }
  // The observer holds the cover weakly, so it never keeps a released cover alive; a late
  // notification finds nothing and does nothing.
  std::weak_ptr<SecretWallpaperView> weak = self<SecretWallpaperView>();
  auto& observer = orientationObserver();
  observer.owner = this;
  observer.token = foundation::NotificationCenter::defaultCenter().addObserverForName(
      uikit::Application::didChangeStatusBarOrientationNotification, foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Posting, [weak](const foundation::Notification&) {
        // Notifications arrive on the posting thread; rotate changes layout, so the work moves to
        // the main queue.
        foundation::DispatchQueue::main().async([weak] {
          if (auto overlay = weak.lock()) overlay->rotate();
        });
      });
  const auto screen = uikit::Screen::mainScreen().bounds().size;
  // A cover created in landscape is adjusted at once instead of waiting for the next change.
  if (screen.width > screen.height) rotate();
}

bool SecretWallpaperView::observesOrientation() const { return orientationObserver().owner == this; }

void SecretWallpaperView::awakeFromNib() {
  uikit::View::awakeFromNib();
  auto play = button();
  if (!play) return;
  // Wide side insets, then a title that wraps and may shrink almost without limit; sizeToFit runs
  // last so the button's size reflects those settings.
  play->setContentEdgeInsets(uikit::EdgeInsets{10, 75, 10, 75});
  auto title = play->titleLabel();
  title->setNumberOfLines(0);
  title->setAdjustsFontSizeToFitWidth(true);
  title->setMinimumScaleFactor(0.0001);
  title->setTextAlignment(uikit::TextAlignment::center);
  play->sizeToFit();
}

void SecretWallpaperView::rotate() {
  const auto screen = uikit::Screen::mainScreen().bounds().size;
  const bool landscape = screen.width > screen.height;
  // A repeated notification for the same orientation changes nothing.
  if (isLanscape_ == landscape) return;
  isLanscape_ = landscape;
  for (const auto& constraint : constraintsForLanscape_) {
    auto stored = std::static_pointer_cast<float>(associatedObject(constraint));
    // A constraint with no stored constant, as on a cover that never prepared rotation, is left
    // alone.
    if (!stored) continue;
    foundation::print("secret overlay constant " + std::to_string(*stored));
    constraint->setConstant(landscape ? *stored / 2 : *stored);
  }
  // Applies the new constants at once instead of on the next layout pass.
  layoutIfNeeded();
}

std::shared_ptr<uikit::ViewController> SecretWallpaperView::viewController() {
  // May yield none; presentSecretWallpaperAd then does nothing and returns false.
  return parentViewController(self<uikit::View>());
}

void SecretWallpaperView::showAd(const std::shared_ptr<uikit::Button>&) {
  // One load, one spinner, one callback: taps while a video loads change nothing.
  if (spinner_) return;
  // A video that is already loaded skips the spinner and the load entirely.
  if (RewardedAd::shared()->isReady()) {
    tryToShowAd();
    return;
  }
  auto play = button();
  if (play) {
    // The play image is swapped for a centred spinner, and taps are blocked until the load
    // answers.
    play->setBackgroundImage(nullptr, uikit::ControlState::normal);
    spinner_ = std::make_shared<uikit::ActivityIndicatorView>(uikit::ActivityIndicatorViewStyle::white);
    spinner_->setAccessibilityIdentifier("secretSpinner");
    play->addSubview(spinner_);
    spinner_->setCenter(uikit::Point{play->bounds().size.width / 2, play->bounds().size.height / 2});
    spinner_->startAnimating();
    play->bringSubviewToFront(spinner_);
    play->setUserInteractionEnabled(false);
  }
  std::weak_ptr<SecretWallpaperView> weak = self<SecretWallpaperView>();
  // The outcome is not consulted: the spinner goes and the button comes back either way, and
  // tryToShowAd falls back to an interstitial or the notice when no video arrived.
  loadSecretWallpaperVideo([weak](bool) {
    auto overlay = weak.lock();
    if (!overlay) return;
    // Clearing spinner_ reopens showAd's guard for the next tap.
    if (overlay->spinner_) {
      overlay->spinner_->stopAnimating();
      overlay->spinner_->removeFromSuperview();
      overlay->spinner_.reset();
    }
    if (auto button = overlay->button()) {
      button->setBackgroundImage(uikit::Image::imageNamed(kPlayImageName), uikit::ControlState::normal);
      button->setUserInteractionEnabled(true);
    }
    overlay->tryToShowAd();
  });
}

// Default options give no interstitial occasion and no unlock logging; the returned flag is
// ignored.
void SecretWallpaperView::tryToShowAd() { presentSecretWallpaperAd(viewController(), SecretUnlockOptions{}); }

void SecretWallpaperView::dropOrientationObserver() {
  auto& observer = orientationObserver();
  // A cover that never took the slot leaves it to its owner.
  if (observer.owner != this) return;
  observer.token.reset();
  observer.owner = nullptr;
}

void SecretWallpaperView::removeFromSuperview() {
  uikit::View::removeFromSuperview();
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
  // Frees the slot when the cover leaves the screen, so a later pad cover can register.
  dropOrientationObserver();
}

}  // namespace tesvane
