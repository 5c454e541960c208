/*
 * Runs the full-screen pager: one wallpaper per horizontal page, with three action buttons stacked
 * at the bottom right, plus a counter, a social panel and a preview overlay. loadView builds the
 * buttons and constraints. viewDidLoad then wires the collection view as the data source, the
 * optional pan-to-close gesture and two notification observers. The show and hide methods animate
 * those controls in and out. Three process-wide atomics hold the ad and rate-prompt bookkeeping
 * that every pager instance reads and writes through static accessors.
 */
#include "browsing/WallpaperPagerViewController.h"

#include <atomic>
#include <cstdlib>

#include "catalogue/Associating.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/DispatchQueue+Once.h"
#include "catalogue/FavoriteICloud.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Layer.h"
#include "platform/uikit/Screen.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {

// Fallback number of swiped pages between interstitials, used when the remote value is missing or
// not positive.
constexpr std::int64_t kDefaultSwipeStep = 30;
constexpr double kBottomAnimation = 0.2;
constexpr double kMenuPulse = 0.3;
constexpr double kButtonSide = 44;

// Shared by every pager in the process. resetClassValuesForTesting restores all three to these
// initial values.
std::atomic<std::int64_t> gWallpapersBeforeAd{kDefaultSwipeStep};
std::atomic<std::int64_t> gViewedWallpapers{0};
std::atomic<bool> gIsRateItShowedOnThisAppRun{false};

// Always false on iPad. On a phone, atoi reads the leading major number, so "13.7" gives 13 and
// counts as older. An empty version string is never older.
bool olderPhoneSystem() {
  if (isIPad()) return false;
  const auto& version = uikit::Device::currentDevice().systemVersion();
  return !version.empty() && std::atoi(version.c_str()) < 14;
}

}  // namespace

std::int64_t WallpaperPagerViewController::swipeStep() {
  // The remote value wins only when it is positive. For example, 0 or -4 both fall back to 30.
  const std::int64_t step = getRemoteConfigValueWithKey("ads_inter_swipe_step", kDefaultSwipeStep, true);
  // A step below one would make every counted page an interstitial candidate.
  return step > 0 ? step : kDefaultSwipeStep;
}

std::int64_t WallpaperPagerViewController::wallpapersBeforeAd() { return gWallpapersBeforeAd.load(); }
void WallpaperPagerViewController::setWallpapersBeforeAd(std::int64_t value) {
  gWallpapersBeforeAd.store(value);
}
std::int64_t WallpaperPagerViewController::viewedWallpapers() { return gViewedWallpapers.load(); }
void WallpaperPagerViewController::setViewedWallpapers(std::int64_t value) { gViewedWallpapers.store(value); }
bool WallpaperPagerViewController::isRateItShowedOnThisAppRun() { return gIsRateItShowedOnThisAppRun.load(); }
void WallpaperPagerViewController::setIsRateItShowedOnThisAppRun(bool value) {
  gIsRateItShowedOnThisAppRun.store(value);
}
void WallpaperPagerViewController::resetClassValuesForTesting() {
  gWallpapersBeforeAd.store(kDefaultSwipeStep);
  gViewedWallpapers.store(0);
  gIsRateItShowedOnThisAppRun.store(false);
}

// The pan recognizer is created up front so viewDidLoad can attach its target without a null
// check. The favorites store is the process-wide shared instance, held by raw pointer.
WallpaperPagerViewController::WallpaperPagerViewController()
    : panGR_(std::make_shared<uikit::PanGestureRecognizer>()), favoriteICloud_(&FavoriteICloud::shared()) {}

WallpaperPagerViewController::~WallpaperPagerViewController() = default;

// ---- Interface

void WallpaperPagerViewController::loadView() {
  // The base layout must exist first, because the buttons are positioned against its banner view
  // and root view.
  BasicWallpapperViewController::loadView();
  buildPagerInterface(view());
}

// What the interface file gives on top of the base layout: the three page buttons stacked at the bottom
// right, above the banner area, and the menu button answering with the pager's own action.
void WallpaperPagerViewController::buildPagerInterface(const std::shared_ptr<uikit::View>& root) {
  // The button lambda captures this strong reference by reference, so it must not outlive the
  // current call.
  auto self = this->self<WallpaperPagerViewController>();
  auto makeButton = [&](const std::string& id, const std::string& image,
                        void (WallpaperPagerViewController::*action)(const std::shared_ptr<uikit::View>&)) {
    auto button = std::make_shared<uikit::Button>();
    button->setAccessibilityIdentifier(id);
    button->setImage(uikit::Image::imageNamed(image), uikit::ControlState::normal);
    button->addTarget(self, action, uikit::ControlEvents::touchUpInside);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(button);
    return button;
  };
  auto save = makeButton("saveButton", "Save.png", &WallpaperPagerViewController::saveImage);
  auto favorite =
      makeButton("favoriteButton", "Favor_empty.png", &WallpaperPagerViewController::favoritePressed);
  favorite->setImage(uikit::Image::imageNamed("Favor.png"), uikit::ControlState::selected);
  auto blur = makeButton("blurButton", "blur_icon.png", &WallpaperPagerViewController::blurPress);

  // Gap from the right edge: 30 on iPad, 13 on phone.
  const double trailing = isIPad() ? 30 : 13;
  std::vector<std::shared_ptr<uikit::LayoutConstraint>> constraints;
  // Walks upward from the banner. Save sits 100 (120 on iPad) above the banner, favorite 16 above
  // save, and blur 16 above favorite.
  std::shared_ptr<uikit::View> below = bannerView();
  for (const auto& button : {save, favorite, blur}) {
    constraints.push_back(button->widthAnchor().constraintEqualToConstant(kButtonSide));
    constraints.push_back(button->heightAnchor().constraintEqualToConstant(kButtonSide));
    // Written as root.trailing = button.trailing + constant, so a positive constant insets the
    // button from the right edge.
    constraints.push_back(root->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor(), trailing));
    if (below == bannerView()) {
      constraints.push_back(
          below->topAnchor().constraintEqualToAnchor(button->bottomAnchor(), isIPad() ? 120 : 100));
    } else {
      constraints.push_back(below->topAnchor().constraintEqualToAnchor(button->bottomAnchor(), 16));
    }
    below = button;
  }
  uikit::LayoutConstraint::activateConstraints(constraints);
  // The constraints are also stored in interfaceObjects_ so they stay owned by the controller. The
  // outlets set just below only hold their views weakly.
  for (auto& c : constraints) interfaceObjects_.push_back(c);
  setSaveButton(save);
  setFavoriteButton(favorite);
  setBlurButton(blur);

  if (auto menu = leftMenuButton()) {
    // Clears any existing touch-up target on the menu button so only the pager's own openLeftMenu
    // handler fires.
    menu->removeTarget(nullptr, "", uikit::ControlEvents::touchUpInside);
    menu->addTarget(self, &WallpaperPagerViewController::openLeftMenu, uikit::ControlEvents::touchUpInside);
  }
  // Runs last, after the three buttons are placed and their outlets set.
  buildCounterInterface(root);
}

// ---- Life cycle

void WallpaperPagerViewController::viewDidLoad() {
  BasicWallpapperViewController::viewDidLoad();
  auto root = view();
  // Forces layout so the counter and panel wiring below sees real frames.
  root->layoutIfNeeded();
  connectCounterAndPanel();

  if (auto preview = previewModeView()) {
    root->addSubview(preview);
    preview->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The overlay ignores touches, so taps and swipes still reach the pages underneath.
    preview->setUserInteractionEnabled(false);
    layoutAttachAllWithMargin(preview, 0);
  }

  auto list = collectionView();
  if (list) {
    // Must be set before updateScroll, which only turns on paging and directional lock when the
    // list is big.
    list->setIsBig(true);
    list->addGesturesRecognaizers();
    list->setCollectionViewDelegate(
        std::weak_ptr<WallpapperCollectionViewDelegate>(self<WallpaperPagerViewController>()));
    list->updateScroll();
    // Order depends on the system. On iPad and phone systems 14 and later, layout happens before
    // the data loads. Older phones load the data first, then lay out, then call tryToSelect.
    if (!olderPhoneSystem()) {
      root->layoutIfNeeded();
      list->updateArray(array_);
    } else {
      list->updateArray(array_);
      root->layoutIfNeeded();
      tryToSelect();
    }
  }

  // In grid mode the menu button shows a back-to-grid icon, and a pan on the root view calls
  // pan().
  if (gridMode_) {
    if (auto menu = leftMenuButton())
      menu->setImage(uikit::Image::imageNamed("BackToGrid.png"), uikit::ControlState::normal);
    panGR_->addTarget(weakSelf<WallpaperPagerViewController>(),
                      [weak = weakSelf<WallpaperPagerViewController>()](uikit::GestureRecognizer&) {
                        if (auto self = weak.lock()) self->pan();
                      });
    root->addGestureRecognizer(panGR_);
  }

  auto& center = foundation::NotificationCenter::defaultCenter();
  auto weak = weakSelf<WallpaperPagerViewController>();
  // On each image-load notification delivered on main, the visible page refreshes. The once-keyed
  // block also resets the shared ad countdown from the remote step.
  addObserverToken(center.addObserverForName(kImageLoadNotification, foundation::ObjectFilter::any(),
                                             foundation::NotificationCenter::Queue::Main,
                                             [weak](const foundation::Notification& n) {
                                               if (auto self = weak.lock()) self->imageLoaded(n);
                                               DispatchQueue::once("wallIntert", [weak] {
                                                 if (weak.lock()) setWallpapersBeforeAd(swipeStep());
                                               });
                                             }));
  // Delivered on the posting queue rather than forced onto main.
  addObserverToken(center.addObserverForName(kCloseMenuNotification, foundation::ObjectFilter::any(),
                                             foundation::NotificationCenter::Queue::Posting,
                                             [weak](const foundation::Notification&) {
                                               if (auto self = weak.lock()) self->menuClosing();
                                             }));
  // Every new pager restarts the shared countdown at the current swipe step.
  setWallpapersBeforeAd(swipeStep());
  checkConset();
}

void WallpaperPagerViewController::viewWillAppear(bool animated) {
  BasicWallpapperViewController::viewWillAppear(animated);
  // false is passed here, while the show animation passes true.
  updateCounter(false);
  replaceLiveToVlurIcon();
}

void WallpaperPagerViewController::viewDidAppear(bool animated) {
  BasicWallpapperViewController::viewDidAppear(animated);
}

void WallpaperPagerViewController::viewWillDisappear(bool animated) {
  BasicWallpapperViewController::viewWillDisappear(animated);
}

void WallpaperPagerViewController::imageLoaded(const foundation::Notification& notification) {
  auto list = collectionView();
  auto visible = list ? list->returnVisibleRecord() : nullptr;
  // Ignores notifications whose object is not a string, and does nothing when no record is
  // visible.
  if (!visible || !notification.object.isString()) return;
  // Only a load for the page currently on screen triggers a model update. Loads of neighbouring
  // pages are ignored.
  if (notification.object.string() == visible->objectId()) updateModel(visible);
}

void WallpaperPagerViewController::menuClosing() {
  auto list = collectionView();
  // Passing true may make the list call forcePlayLiveWallpaper when an ad lies mostly off screen.
  // While an ad page is showing, the bottom banner stays hidden.
  if (list && list->isAdOnScreenWithNeedNotify(true)) {
    hideBottomBanner(false);
  } else {
    showBottomBanner(true);
  }
}

// ---- Bottom controls

void WallpaperPagerViewController::showBottomAnimationWithDisableMenuButton(bool /*flag*/) {
  // Counter and icon state are refreshed before the animation, so the block animates toward
  // current values.
  updateCounter(true);
  replaceLiveToVlurIcon();
  auto weak = weakSelf<WallpaperPagerViewController>();
  uikit::View::animateWithDuration(kBottomAnimation, [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto root = self->view();
    root->layoutIfNeeded();
    // The counter fades in only when allowed. Otherwise it is animated to fully transparent.
    const bool counterAllowed = self->isCanShowCounter();
    if (auto counter = self->counterView()) counter->setAlpha(counterAllowed ? 1.0 : 0.0);
    auto save = self->saveButton();
    // An alpha of 0 on the save button marks the state where the blur editor had hidden it. Save
    // and favorite come back, and the editor is dismissed.
    if (save && save->alpha() == 0.0) {
      save->setAlpha(1.0);
      if (auto favorite = self->favoriteButton()) favorite->setAlpha(1.0);
      if (self->addBlurView()) self->dismissAddBlurView();
    }
    // Restores the root frame to the full screen bounds.
    root->setFrame(uikit::Screen::mainScreen().bounds());
    if (auto menu = self->leftMenuButton()) menu->setAlpha(1.0);
    if (auto blur = self->blurButton()) blur->setAlpha(1.0);
    if (auto preview = self->previewModeView()) preview->setAlpha(1.0);
  });
}

void WallpaperPagerViewController::hideBottomAnimationWithDisableMenuButton(bool /*flag*/) {
  // Cancels any running animation on the blur button first so it cannot fight the fade below.
  if (auto blur = blurButton()) blur->layer()->removeAllAnimations();
  auto weak = weakSelf<WallpaperPagerViewController>();
  uikit::View::animateWithDuration(
      kBottomAnimation,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->view()->layoutIfNeeded();
        if (auto counter = self->counterView()) counter->setAlpha(0.0);
        if (auto preview = self->previewModeView()) preview->setAlpha(0.0);
        if (auto blur = self->blurButton()) blur->setAlpha(0.0);
        // The menu button stays visible even while the other controls fade out.
        if (auto menu = self->leftMenuButton()) menu->setAlpha(1.0);
        if (self->addBlurView()) self->hideAddBlurViewControls();
      },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        // Sets the blur button transparent again after the animation finishes.
        if (auto blur = self->blurButton()) blur->setAlpha(0.0);
      });
}

void WallpaperPagerViewController::animationMenuButton() {
  // Does nothing while menu button animation is disabled or the menu button is missing.
  if (disableMenuButtonAnimation_) return;
  auto button = leftMenuButton();
  if (!button) return;
  // The animation block holds the button weakly, so the repeating animation does not keep it
  // alive.
  std::weak_ptr<uikit::Button> weak = button;
  uikit::View::animateWithDuration(
      kMenuPulse, 0, uikit::AnimationOption::repeat,
      [weak] {
        uikit::View::setAnimationRepeatCount(3);
        auto button = weak.lock();
        if (!button) return;
        button->setTransform(uikit::AffineTransform::makeScale(1.2, 1.2));
        button->setTransform(uikit::AffineTransform::makeScale(1.0, 1.0));
      },
      nullptr);
}

}  // namespace tesvane
