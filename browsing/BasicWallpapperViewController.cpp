/*
 * Base home screen that shows the catalogue's current wallpapers, a start image, a side-menu
 * button, two banner areas and a shortcut stack beside the open menu. When no interface file has
 * connected a list, loadView builds the layout in code, and viewDidLoad then reads those weak
 * outlets. viewDidLoad registers three notification observers, starts the version check, the watch
 * link and the banner ad. The list is filled when the images-loaded notification arrives, and
 * consent, tutorial and onboarding are handed to a lazily made FirstRunFlow. The menu-open flag
 * and the scroll direction are file-scope, so every instance shares them.
 */
#include "browsing/BasicWallpapperViewController.h"

#include <cmath>

#include "catalogue/AppServices.h"
#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/DispatchQueue+Once.h"
#include "catalogue/LiveWallpaperCache.h"
#include "firstrun/FirstRunFlow.h"
#include "firstrun/OnboardingViewController.h"
#include "firstrun/TutorialView.h"
#include "platform/firebase/Trace.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/ConsoleLevels.h"
#include "platform/foundation/Url.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/StackView.h"
#include "platform/uikit/TabBarController.h"
#include "platform/unityads/MetaData.h"
#include "viewkit/UIViewController+BgAnimation.h"

namespace tesvane {

namespace {

// Set true only by openLeftMenu and false only by willCloseSide or setLeftMenuOpen. It is shared
// by every home screen.
bool gLeftMenuOpen = false;
// Read by willStartAnimatingFrom to choose whether the target row lands at the top or the bottom
// of the list.
BasicWallpapperViewController::ScrollDirection gScrollDirection =
    BasicWallpapperViewController::ScrollDirection::down;

// Seconds used by both the open and the close animation of the menu button.
constexpr double kMenuAnimation = 0.2;
// Leading offset of the menu button while the menu is closed. buildInterface starts the button
// here and willCloseSide returns it here, so the two stay in step.
constexpr double kClosedMenuX = 13;
// Seconds between the end of onboarding and the attempt to play a live wallpaper.
constexpr double kOnboardingPlayDelay = 0.2;

// Does nothing when there is no shell or when its tab bar is not a TabBarController.
void selectMenuTab(std::size_t index) {
  auto shell = AppShell::current();
  if (auto tabbar = std::dynamic_pointer_cast<uikit::TabBarController>(shell ? shell->tabbar() : nullptr)) {
    tabbar->setSelectedIndex(index);
  }
}

// The outlets are weak, so a constraint may already be gone; a null one is skipped.
void setConstant(const std::shared_ptr<uikit::LayoutConstraint>& constraint, double value) {
  if (constraint) constraint->setConstant(value);
}

// The shortcut buttons keep their 40-pt square inside the stack whatever their image.
class ShortcutButton : public uikit::Button {
 public:
  // Matches the 40-pt width and height constraints that addShortcutStack also activates.
  uikit::Size intrinsicContentSize() const override { return {40, 40}; }
};

}  // namespace

// Created up front so viewDidLoad always has a facade to load; setBannerAd can replace it only
// before the view loads.
BasicWallpapperViewController::BasicWallpapperViewController() : bannerAd_(std::make_shared<BannerAd>()) {}

// Removes the object-based registration and every block token, including those subclasses added
// through addObserverToken.
BasicWallpapperViewController::~BasicWallpapperViewController() {
  auto& center = foundation::NotificationCenter::defaultCenter();
  center.removeObserver(this);
  for (auto& token : observers_) center.removeObserver(token);
  observers_.clear();
  foundation::printDebug("deinit!!");
}

// These static accessors touch file-scope state, so they return the same value whatever instance
// is asked.
bool BasicWallpapperViewController::leftMenuOpen() { return gLeftMenuOpen; }
void BasicWallpapperViewController::setLeftMenuOpen(bool open) { gLeftMenuOpen = open; }
BasicWallpapperViewController::ScrollDirection BasicWallpapperViewController::scrollDirection() {
  return gScrollDirection;
}
void BasicWallpapperViewController::setScrollDirection(ScrollDirection direction) {
  gScrollDirection = direction;
}

// ---- Interface

void BasicWallpapperViewController::loadView() {
  // Builds the code layout only when the base loadView left no list connected. An interface file
  // that sets the collection view skips it.
  InternetAlertViewController::loadView();
  if (!collectionView()) buildInterface(view());
}

// The layout a subclass's interface file gives: the list over the whole screen, the start image over it, the
// menu button at the bottom left, a banner area above the bottom edge and one below the top edge.
void BasicWallpapperViewController::buildInterface(const std::shared_ptr<uikit::View>& root) {
  // Sizing the root first lets the list and start image, made from root->bounds(), start
  // full-screen; their autoresizing masks then track later size changes.
  root->setFrame(uikit::Screen::mainScreen().bounds());
  root->setAccessibilityIdentifier("homeScreen");
  auto list = std::make_shared<WallpapesCollectionView>(root->bounds());
  list->setAutoresizingMask(uikit::Autoresizing::flexibleWidth | uikit::Autoresizing::flexibleHeight);
  root->addSubview(list);
  setCollectionView(list);

  auto bottom = std::make_shared<uikit::View>();
  bottom->setAccessibilityIdentifier("bannerView");
  auto top = std::make_shared<uikit::View>();
  top->setAccessibilityIdentifier("topBanerView");
  auto button = std::make_shared<uikit::Button>();
  button->setAccessibilityIdentifier("leftMenuButton");
  button->setImage(uikit::Image::imageNamed("Menu_icon.png"), uikit::ControlState::normal);
  // Shared pointer to this screen, needed as the button's target.
  auto self = this->self<BasicWallpapperViewController>();
  button->addTarget(self, &BasicWallpapperViewController::openLeftMenu, uikit::ControlEvents::touchUpInside);
  // These three are placed only by constraints, so autoresizing translation is turned off to keep
  // it from adding conflicting ones.
  for (const auto& v :
       {std::static_pointer_cast<uikit::View>(bottom), std::static_pointer_cast<uikit::View>(top),
        std::static_pointer_cast<uikit::View>(button)}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(v);
  }
  // Added after the list and the three views, so it covers all of them until it is hidden.
  auto image = std::make_shared<uikit::ImageView>(root->bounds());
  image->setAutoresizingMask(uikit::Autoresizing::flexibleWidth | uikit::Autoresizing::flexibleHeight);
  image->setAccessibilityIdentifier("startImage");
  root->addSubview(image);

  // Both banner areas start at BannerAd::defaultOffset tall.
  auto bottomHeight = bottom->heightAnchor().constraintEqualToConstant(BannerAd::defaultOffset);
  // root.bottom = bottom.bottom - bannerHeight, so the area's lower edge sits bannerHeight below
  // the root's bottom. With a height of 50, it ends 50 pt under the screen edge.
  auto bottomPlace =
      root->bottomAnchor().constraintEqualToAnchor(bottom->bottomAnchor(), -bannerAd_->bannerHeight());
  auto topHeight = top->heightAnchor().constraintEqualToConstant(BannerAd::defaultOffset);
  // root.top = top.bottom + 0, so the top area's lower edge starts level with the root's top edge.
  auto topPlace = root->topAnchor().constraintEqualToAnchor(top->bottomAnchor(), 0);
  auto menuX = button->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kClosedMenuX);
  // The button's bottom sits 105 pt above the bottom area's top, or 125 on iPad; openMenuAnimation
  // later changes this on iPad.
  auto menuY = bottom->topAnchor().constraintEqualToAnchor(button->bottomAnchor(), isIPad() ? 125 : 105);
  // The first six are also handed to the weak outlets below. The last six pin the banner widths
  // and the button size.
  ownConstraints_ = {bottomHeight,
                     bottomPlace,
                     topHeight,
                     topPlace,
                     menuX,
                     menuY,
                     bottom->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
                     bottom->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
                     top->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
                     top->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
                     button->widthAnchor().constraintEqualToConstant(40),
                     button->heightAnchor().constraintEqualToConstant(40)};
  // Activated in one batch after every view is in the root's hierarchy, since anchors from views
  // outside a shared hierarchy cannot be related.
  uikit::LayoutConstraint::activateConstraints(ownConstraints_);
  // The setters store weak references only.
  setBackgroundImageView(image);
  setLeftMenuButton(button);
  setBannerView(bottom);
  setTopBanerView(top);
  setBottomBannerHeight(bottomHeight);
  setBannerViewBottomConstraint(bottomPlace);
  setTopBannerHeight(topHeight);
  setTopBannerViewConstraint(topPlace);
  setXMenuConstraint(menuX);
  setYMenuConstraint(menuY);
}

// ---- Life cycle

void BasicWallpapperViewController::viewDidLoad() {
  // The base runs first; the outlets must already exist from loadView or an interface file.
  InternetAlertViewController::viewDidLoad();
  view()->setBackgroundColor(uikit::Color::blackColor());
  if (auto list = collectionView()) list->setBackgroundColor(uikit::Color::blackColor());
  observeNotifications();

  auto catalogue = DataParseSingleton::sharedManager();
  if (auto image = backgroundImageView()) {
    // The image shows until hideStartImage; enabling interaction keeps touches from passing
    // through to the list beneath.
    image->setImage(catalogue->getSplashScreenImage());
    image->setUserInteractionEnabled(true);
    view()->bringSubviewToFront(image);
  }
  auto navigation = navigationController();
  // Only a screen that is the single root of its navigation stack keeps the start image. Otherwise
  // (no navigation controller, or a pushed screen with a stack of 2) the image is hidden at once
  // and the startup trace is stopped.
  if (!navigation || navigation->viewControllers().size() != 1) {
    if (auto image = backgroundImageView()) image->setAlpha(0);
    auto shell = AppShell::current();
    if (auto trace = shell ? shell->startAppTrace() : nullptr) trace->stop();
  }
  checkNewVersion();
  addShortcutStack();
  // Runs once per process under this key, however many home screens load.
  DispatchQueue::once("watchStart", [] { AppServices::current()->startWatchLink(); });
  // The screen becomes the banner's delegate only when ads are not disabled remotely, yet load is
  // called either way.
  if (!catalogue->adsDisabledOnFirebaseServer())
    bannerAd_->setDelegate(weakSelf<BasicWallpapperViewController>());
  bannerAd_->load(topBanerView(), bannerView(), self<BasicWallpapperViewController>());
}

void BasicWallpapperViewController::viewWillAppear(bool animated) {
  // The list's scroll state is updated before the base class's appearance work.
  if (auto list = collectionView()) list->updateScroll();
  InternetAlertViewController::viewWillAppear(animated);
}

void BasicWallpapperViewController::observeNotifications() {
  auto& center = foundation::NotificationCenter::defaultCenter();
  // Each block captures only a weak reference, so the notification center never keeps the screen
  // alive; the tokens are removed in the destructor.
  auto weak = weakSelf<BasicWallpapperViewController>();
  observers_.push_back(center.addObserverForName(kImagesLoadedNotification, foundation::ObjectFilter::any(),
                                                 foundation::NotificationCenter::Queue::Main,
                                                 [weak](const foundation::Notification& n) {
                                                   if (auto self = weak.lock()) self->imagesLoaded(n);
                                                 }));
  // Delivered on the posting queue, then hopped to the main queue so rotation runs on the main
  // thread after the poster returns.
  observers_.push_back(center.addObserverForName(
      uikit::Application::didChangeStatusBarOrientationNotification, foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Posting, [weak](const foundation::Notification&) {
        foundation::DispatchQueue::main().async([weak] {
          if (auto self = weak.lock()) self->rotation();
        });
      }));
  // Runs on the posting queue directly, with no hop to the main queue.
  observers_.push_back(center.addObserverForName(
      uikit::Application::didBecomeActiveNotification, foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Posting, [weak](const foundation::Notification&) {
        if (auto self = weak.lock()) self->checkIfAppOpenFromUrl();
      }));
}

// The store lookup behind the answer is a network call: it runs off the main thread, bounded by the HTTP
// client's time-out, and the popup shows when the answer comes.
void BasicWallpapperViewController::checkNewVersion() {
  // Weak through both callbacks, since the answer and the popup come later and the screen may be
  // gone by then.
  auto weak = weakSelf<BasicWallpapperViewController>();
  DataParseSingleton::sharedManager()->needsUpdate([weak](bool needed) {
    auto self = weak.lock();
    if (!self || !needed) return;
    // Only a popup result of 1 opens the store; every other result does nothing.
    self->createSplash("NewVersion", [weak](std::int64_t result) {
      auto self = weak.lock();
      if (!self || result != 1) return;
      auto& bundle = foundation::Bundle::main();
      auto host = bundle.objectForInfoDictionaryKey("AppStoreHost");
      auto id = bundle.objectForInfoDictionaryKey("AppStoreId");
      // The host comes from the Info.plist key, or the built-in default when that is absent or not
      // a string. A missing id leaves the path ending in "/app/id" with no number.
      std::string address =
          (host && host->isString() ? host->string() : std::string("https://apps.apple.com")) + "/app/id" +
          (id ? id->stringValue().value_or("") : std::string()) + "?mt=8&uo=4";
      DataParseSingleton::sharedManager()->openURL(address, self);
    });
  });
}

// ---- Shortcut stack beside the open menu

void BasicWallpapperViewController::addShortcutStack() {
  auto deck = container();
  auto decoration = deck ? deck->decorationView() : nullptr;
  // Skipped without a deck or decoration view, or when the decoration view already has subviews,
  // so screens sharing one deck add the stack once.
  if (!decoration || !decoration->subviews().empty()) return;
  auto self = this->self<BasicWallpapperViewController>();
  // Captures by reference; it is called only within this method, while self is still alive.
  auto makeButton = [&](const std::string& image, void (BasicWallpapperViewController::*action)(),
                        const std::string& id) {
    auto button = std::make_shared<ShortcutButton>();
    button->setImage(uikit::Image::imageNamed(image), uikit::ControlState::normal);
    button->addTarget(self, action, uikit::ControlEvents::touchUpInside);
    button->setAccessibilityIdentifier(id);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->widthAnchor().constraintEqualToConstant(40)->setActive(true);
    button->heightAnchor().constraintEqualToConstant(40)->setActive(true);
    return button;
  };
  auto rate = makeButton("Rate_icon.png", &BasicWallpapperViewController::ratePress, "shortcutRate");
  auto menu = makeButton("Menu_icon.png", &BasicWallpapperViewController::closeAll, "shortcutMenu");
  auto stack = std::make_shared<uikit::StackView>();
  stack->setAxis(uikit::LayoutConstraintAxis::vertical);
  stack->setAlignment(uikit::StackViewAlignment::fill);
  stack->setDistribution(uikit::StackViewDistribution::fillProportionally);
  stack->setSpacing(10);
  stack->addArrangedSubview(rate);
  stack->addArrangedSubview(menu);
  stack->setTranslatesAutoresizingMaskIntoConstraints(false);
  decoration->addSubview(stack);
  stack->sizeToFit();
  // Sized as its two buttons and the gap between them.
  stack->widthAnchor().constraintEqualToConstant(40)->setActive(true);
  stack->heightAnchor().constraintEqualToConstant(90)->setActive(true);
  // Fixed offsets for iPad and the 6/7/8 and Plus sizes; other phones centre the button in the
  // space past 250. For example, a width of 375 and a button frame 40 wide give
  // (375-250-40)*0.5+250 = 292.5, and a notch screen gives 277.5.
  double leading = 0;
  if (isIPad()) {
    leading = 345;
  } else if (isIPhone678() || isIPhonePlus()) {
    leading = 280;
  } else {
    leading = (getScreenWidth() - 250 - rate->frame().width()) * 0.5 + 250;
    if (hasNotchScreen()) leading -= 15;
    if (isScreenWidth320()) leading -= 18;
  }
  stack->leadingAnchor().constraintEqualToAnchor(decoration->leadingAnchor(), leading)->setActive(true);
  // The stack's bottom sits 50 pt above the decoration view's bottom.
  stack->bottomAnchor().constraintEqualToAnchor(decoration->bottomAnchor(), -50)->setActive(true);
  // Held weakly; the decoration view's subview list keeps the stack alive.
  shortcutStack_ = stack;
}

// ---- The list

void BasicWallpapperViewController::refill() {
  auto list = collectionView();
  if (!list) return;
  // Replaces the list's data with the catalogue's current wallpapers, then jumps to the top
  // without animation.
  list->updateArray(DataParseSingleton::sharedManager()->currentWallpappers());
  list->setContentOffset({0, 0}, false);
}

void BasicWallpapperViewController::imagesLoaded(const foundation::Notification& notification) {
  // A notification without a Boolean asks for no scroll to the top.
  const bool toTop = notification.object.isBool() && notification.object.boolValue();
  // The once key is process-wide, so only the first notification received by any home screen does
  // the initial refill and deep-link check. Later ones, on any instance, take the branch below.
  bool first = false;
  DispatchQueue::once("k.update.tratata", [&] {
    first = true;
    refill();
    checkIfAppOpenFromUrl();
  });
  // With a visible record that has an id and a shell, either the flag is only cleared, or the list
  // is refilled when toTop and the deep link is checked. Without such a record the list is always
  // refilled. For example, an object of true with isAppOpen_ set refills the list and returns to
  // offset 0.
  if (!first) {
    auto list = collectionView();
    auto visible = list ? list->returnVisiblePFObject() : nullptr;
    if (visible && !visible->objectId().empty() && AppShell::current()) {
      // The return to the foreground swallows the catalogue's own refresh (no switch), not a real list
      // switch that came with it (a quick action chosen from the background).
      if (isAppOpen_ && !toTop) {
        isAppOpen_ = false;
      } else {
        isAppOpen_ = false;
        if (toTop) refill();
        checkIfAppOpenFromUrl();
      }
    } else {
      refill();
    }
  }
  // Runs after every notification, the first included.
  if (auto list = collectionView()) list->updateScroll();
  checkConset();
}

void BasicWallpapperViewController::checkConset() {
  // The flow is made on the first call. skipPressWithScreen and useAdsAndLimits do nothing until
  // then.
  if (!firstRunFlow_) makeFirstRunFlow();
  firstRunFlow_->checkConset();
}

void BasicWallpapperViewController::skipPressWithScreen(long screen) {
  if (firstRunFlow_) firstRunFlow_->skipPressWithScreen(screen);
}

void BasicWallpapperViewController::useAdsAndLimits() {
  if (firstRunFlow_) firstRunFlow_->useAdsAndLimits();
}

void BasicWallpapperViewController::makeFirstRunFlow() {
  // The screen owns the flow, and every callback holds the screen only weakly, so no ownership
  // cycle forms.
  std::weak_ptr<BasicWallpapperViewController> weak = weakSelf<BasicWallpapperViewController>();
  FirstRunFlow::Screen screen;
  screen.controller = weak;
  screen.startImageAlpha = [weak] {
    auto self = weak.lock();
    auto image = self ? self->backgroundImageView() : nullptr;
    // Reports 0 when the screen or its start image is gone.
    return image ? image->alpha() : 0.0;
  };
  screen.showTutorial = [weak] {
    auto self = weak.lock();
    if (self) TutorialView::showOver(self->view(), std::weak_ptr<TutorialViewDelegate>(weak));
  };
  // Onboarding is presented full-screen, without animation, inside a navigation controller with
  // its bar hidden; the flow's finish callback is handed to it.
  screen.presentOnboarding = [weak](std::function<void()> finish) {
    auto self = weak.lock();
    if (!self) return;
    auto onboarding = std::make_shared<OnboardingViewController>();
    onboarding->setIsFirstScreen(true);
    onboarding->setFinishBlock(std::move(finish));
    auto navigation = std::make_shared<uikit::NavigationController>(onboarding);
    navigation->transitionOptions().isEnabled = true;
    navigation->setNavigationBarHidden(true, false);
    navigation->setModalPresentationStyle(uikit::ModalPresentationStyle::fullScreen);
    self->presentViewController(navigation, false, nullptr);
  };
  screen.setOnboardingOnScreen = [weak](bool onScreen) {
    if (auto self = weak.lock()) self->setOnboardingOnScreen(onScreen);
  };
  screen.onboardingFinished = [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto list = self->collectionView()) list->updateCell();
    // The screen is re-locked after the delay because it may have gone in the meantime.
    foundation::DispatchQueue::main().asyncAfter(kOnboardingPlayDelay, [weak] {
      if (auto later = weak.lock()) later->playLiveWallpaper();
    });
  };
  screen.showBottomBanner = [weak] {
    if (auto self = weak.lock()) self->showBottomBanner();
  };
  // Touches no screen state; it writes the consent value into the Unity Ads metadata and commits
  // it.
  screen.setUnityConsent = [](bool consent) {
    unityads::MetaData metaData;
    metaData.set("gdpr.consent", foundation::Value(consent));
    metaData.commit();
  };
  firstRunFlow_ = FirstRunFlow::make(std::move(screen));
}

namespace {
// Function-local static, so one handler serves every instance. It is empty until
// setDeepLinkHandler is called.
std::function<void(BasicWallpapperViewController&)>& deepLinkHandler() {
  static std::function<void(BasicWallpapperViewController&)> handler;
  return handler;
}
}  // namespace

void BasicWallpapperViewController::setDeepLinkHandler(
    std::function<void(BasicWallpapperViewController&)> h) {
  deepLinkHandler() = std::move(h);
}

void BasicWallpapperViewController::checkIfAppOpenFromUrl() {
  // The menu button is made visible before any handler runs, and even when none is installed.
  if (auto button = leftMenuButton()) {
    button->setAlpha(1);
    button->setHidden(false);
  }
  if (auto& handler = deepLinkHandler()) handler(*this);
}

void BasicWallpapperViewController::rotation() {
  auto catalogue = DataParseSingleton::sharedManager();
  // The start image is reloaded from the catalogue on every rotation.
  if (auto image = backgroundImageView()) image->setImage(catalogue->getSplashScreenImage());
  auto list = collectionView();
  if (!list) return;
  // Keeps the paged list on the same page. The zero-width check avoids a division by zero. For
  // example, a frame 375 wide at offset 750 gives page 2, which moves to twice the new screen
  // width.
  if (list->isBig()) {
    // The page on screen stays: the list may or may not have taken the new width yet.
    const double pageWidth = list->frame().size.width;
    if (pageWidth > 0) {
      const double page = std::round(list->contentOffset().x / pageWidth);
      list->setContentOffset({getScreenWidth() * page, 0}, false);
    }
  }
  list->reloadData();
}

void BasicWallpapperViewController::playLiveWallpaper() {
  auto list = collectionView();
  if (!list) return;
  // Only the first visible cell is considered. It must be a live cell with both an image and a
  // video path, and no ad may be on screen.
  auto cells = list->visibleCells();
  if (cells.empty()) return;
  auto live = std::dynamic_pointer_cast<NewLiveWallpapersCollectionViewCell>(cells.front());
  if (!live || !live->imagePath() || !live->videoPath() || list->isAdOnScreenWithNeedNotify(false)) return;
  if (live->photoView()) live->photoView()->play();
  list->successPlayLiveWallpaperWithCell(live);
}

bool BasicWallpapperViewController::isSecretWallpaperShow() const {
  auto list = collectionView();
  auto visible = list ? list->returnVisiblePFObject() : nullptr;
  auto secret = DataParseSingleton::sharedManager()->lastSecretWallpaper();
  // Empty ids never count as a match, so two records lacking ids do not report the secret
  // wallpaper as shown.
  if (!visible || !secret || visible->objectId().empty() || secret->objectId().empty()) return false;
  return visible->objectId() == secret->objectId();
}

bool BasicWallpapperViewController::isImageForCurrentWallpaperAvailableWithObject(
    const WallpaperRecordPtr& record) const {
  if (!record) return false;
  auto url = DataParseSingleton::sharedManager()->imageUrlFromModel(record);
  // Checks only the disk cache under the key derived from the record's image URL; a missing URL or
  // key gives false.
  auto key = url ? imagecache::ImageCache::cacheKeyForURL(*url) : std::nullopt;
  return key && imagecache::ImageCache::sharedImageCache().diskImageDataExistsWithKey(*key);
}

bool BasicWallpapperViewController::isDataForCurrentWallpaperAvailableWithObject(
    const WallpaperRecordPtr& record) const {
  if (!record) return false;
  // A still wallpaper needs only its cached image. A live one also needs its video file in the
  // live cache, looked up by the URL's last path component.
  if (!record->isLive()) return isImageForCurrentWallpaperAvailableWithObject(record);
  const std::string* video = record->videoLink();
  if (!video) return false;
  auto url = foundation::Url::parse(*video);
  auto cache = DataParseSingleton::sharedManager()->liveWallpaperCache();
  if (!url || !cache || !cache->isFileExist(url->lastPathComponent())) return false;
  return isImageForCurrentWallpaperAvailableWithObject(record);
}

double BasicWallpapperViewController::getSIZE() {
  // The 320-wide check runs first, so it wins over the device-size checks.
  if (isScreenWidth320()) return 105;
  if (isIPhone678() || isIPhonePlus()) return 108;
  return 104;
}

// ---- What the catalogue asks of a home screen

void BasicWallpapperViewController::reloadWallpaperList() {
  if (auto list = collectionView()) list->reloadData();
}

void BasicWallpapperViewController::hideStartImage() {
  if (auto background = backgroundImageView()) background->setAlpha(0);
  // Hides the start image, then stops the background animation.
  removeBgAnimation(self<BasicWallpapperViewController>());
}

// ---- Popups

bool BasicWallpapperViewController::showsPopup() const {
  // viewIfLoaded keeps the check from loading the view; a popup is any subview tagged kPopupTag.
  auto root = viewIfLoaded();
  return root && root->viewWithTag(kPopupTag);
}

void BasicWallpapperViewController::createSplash(const std::string& name,
                                                 std::function<void(std::int64_t)> reseultBlock) {
  if (showsPopup()) return;
  DataParseSingleton::sharedManager()->createSplash(
      name, self<BasicWallpapperViewController>(),
      [block = std::move(reseultBlock)](std::int64_t result, const std::shared_ptr<void>&) {
        if (block) block(result);
      });
}

// ---- Side menu

std::shared_ptr<uikit::ViewDeckController> BasicWallpapperViewController::container() {
  auto shell = AppShell::current();
  // Null when there is no shell.
  return shell ? shell->viewDeckController() : nullptr;
}

void BasicWallpapperViewController::openLeftMenu() {
  // Order: the categories tab is selected, the button animates, the flag is set, then the deck
  // opens.
  selectMenuTab(MenuTabs::categories);
  openMenuAnimation();
  gLeftMenuOpen = true;
  if (auto deck = container()) deck->openSide(uikit::ViewDeckSide::left, true);
}

void BasicWallpapperViewController::openMenuAnimation() {
  // Becoming the deck's delegate routes willCloseSide here. This happens even in right-to-left
  // layouts, where the animation is skipped.
  if (auto deck = container()) deck->setDelegate(weakSelf<BasicWallpapperViewController>());
  if (isRightToLeft()) return;
  auto weak = weakSelf<BasicWallpapperViewController>();
  uikit::View::animateWithDuration(kMenuAnimation, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto button = self->leftMenuButton()) button->setAlpha(0);
    // iPad sets fixed constants of 300 and 134. Other devices shift the current x by 300 scaled,
    // so from 13 at a scale of 1 it goes to 313.
    if (isIPad()) {
      setConstant(self->xMenuConstraint(), 300);
      setConstant(self->yMenuConstraint(), 134);
    } else if (auto x = self->xMenuConstraint()) {
      x->setConstant(x->constant() + 300 * scaleFactor());
    }
    // layoutIfNeeded inside the animation block is what animates the constraint change; the
    // isViewLoaded guard avoids loading the view.
    if (self->isViewLoaded()) self->view()->layoutIfNeeded();
  });
}

bool BasicWallpapperViewController::willCloseSide(uikit::ViewDeckController&, uikit::ViewDeckSide) {
  // The flag is cleared and the close notification posted before the animation starts.
  gLeftMenuOpen = false;
  foundation::NotificationCenter::defaultCenter().postNotificationName(kCloseMenuNotification);
  auto weak = weakSelf<BasicWallpapperViewController>();
  uikit::View::animateWithDuration(kMenuAnimation, [weak] {
    auto self = weak.lock();
    if (!self) return;
    setConstant(self->xMenuConstraint(), kClosedMenuX);
    if (auto button = self->leftMenuButton()) button->setAlpha(1);
    if (self->isViewLoaded()) self->view()->layoutIfNeeded();
  });
  // Returning true lets the deck go ahead with closing.
  return true;
}

void BasicWallpapperViewController::closeAll() {
  if (auto deck = container()) deck->closeSide(true);
}

// The tab indices are 0 and 1.
void BasicWallpapperViewController::settingsPress() { selectMenuTab(0); }
void BasicWallpapperViewController::infoPress() { selectMenuTab(1); }
void BasicWallpapperViewController::ratePress() {
  DataParseSingleton::sharedManager()->showRateIt(self<BasicWallpapperViewController>());
}

// ---- Transition

void BasicWallpapperViewController::willStartAnimatingFrom(
    const std::shared_ptr<uikit::ViewController>& from) {
  auto list = collectionView();
  if (!list) return;
  // Clears the view's own modifiers each time, so modifiers from an earlier transition do not
  // carry over.
  view()->transitionOptions().modifiers.clear();
  const auto cascade = uikit::TransitionModifier::cascade(0.01, uikit::CascadeDirection::topToBottom, false);
  const auto delay = uikit::TransitionModifier::delay(0.25);
  auto fromScreen = std::dynamic_pointer_cast<BasicWallpapperViewController>(from);
  // Coming from another home screen adds a 0.25 s delay to the 0.01 s top-to-bottom cascade; other
  // sources get only the cascade.
  if (fromScreen) {
    list->transitionOptions().modifiers = {cascade, delay};
  } else {
    list->transitionOptions().modifiers = {cascade};
  }
  // Stops here for a non-home source or when the source is this same screen.
  if (!fromScreen || fromScreen.get() == this) return;
  auto pagerList = fromScreen->collectionView();
  if (!pagerList || !pagerList->isBig() || !pagerList->array() || pagerList->array()->empty()) return;
  auto paths = pagerList->indexPathsForVisibleItems();
  if (paths.empty()) return;
  auto path = paths.front();
  // With ads interleaved, the row is converted by indxWAWithIdx (idx - idx/7), so row 15 becomes
  // 13.
  if (pagerList->needShowAd()) path = uikit::IndexPath::forRow(indxWAWithIdx(path.row), 0);
  pagerList->transitionOptions().modifiers = {cascade, delay};
  // The pager's list repeats: a row past its end is the same wallpaper as its row within the list.
  path = uikit::IndexPath::forRow(path.row % static_cast<long>(pagerList->array()->size()), 0);
  // Scrolls only when the row exists in this list; a downward direction puts it at the top,
  // otherwise at the bottom.
  if (list->array() && path.row < static_cast<long>(list->array()->size())) {
    list->scrollToItemAtIndexPath(path,
                                  gScrollDirection == ScrollDirection::down
                                      ? uikit::CollectionViewScrollPosition::top
                                      : uikit::CollectionViewScrollPosition::bottom,
                                  false);
  }
}

}  // namespace tesvane
