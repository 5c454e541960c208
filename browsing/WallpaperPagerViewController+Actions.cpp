/*
 * Handles the pager's buttons and gestures: jumping to a chosen page, the blur editor, sharing,
 * rating, favourites, the menu and the interactive swipe-to-dismiss. The editor is reached through
 * the addBlurView accessor. pan does nothing while an editor is shown, and dismissAddBlurView ends
 * the editor and clears the reference. Several actions close the social panel through
 * runAnimation, which toggles the panel rather than setting its state. Favourite taps are ignored
 * unless the button is fully opaque, and blur taps unless the sender is; tryToSelect sets that
 * alpha.
 */
#include <cmath>

#include "ads/BannerAd.h"
#include "ads/InterstitialAd.h"
#include "ads/PromoBannerView.h"
#include "browsing/AddBlurView.h"
#include "browsing/CounterViewLittle.h"
#include "browsing/NewWallpapersCollectionViewCell.h"
#include "browsing/PreviewModeScreen.h"
#include "browsing/SocialPanelView.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/FavoriteICloud.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/SharingSingletone.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TransitionAnimator.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {

constexpr double kReloadDelay = 0.5;
constexpr double kDimmedAlpha = 0.25;
constexpr double kMenuFade = 0.2;
constexpr double kPanDecision = 0.1;
// Counts favourite additions since the last interstitial and keeps the count across launches in
// user defaults.
constexpr const char* kFavoritePressedAdKey = "kFavoritePressedAdKey";

}  // namespace

void WallpaperPagerViewController::tryToSelect() {
  // Consumes the pending selection, so later calls do nothing until a new index is set.
  if (!selectedIndex_) return;
  const auto index = *selectedIndex_;
  selectedIndex_.reset();
  const long row = index.item();
  const double width = uikit::Screen::mainScreen().bounds().size.width;
  // Pages are one screen wide: on a 375-point screen row 7 starts at 2625. With a native ad loaded
  // and adsStepInCell 3, 7 / 3 = 2 extra widths give 3375.
  double x = static_cast<double>(row) * width;
  auto list = collectionView();
  // While a native ad is loaded every ad-step item is two screens wide.
  if (list && DataParseSingleton::sharedManager()->lastNativeAppInstallAd()) {
    x += width * static_cast<double>(row / list->adsStepInCell());
  }
  // Jumps without animation, so the page is in place before the delayed reload.
  if (list) list->setContentOffset(uikit::Point{x, 0}, false);

  auto weak = weakSelf<WallpaperPagerViewController>();
  // Half a second later, reloads the chosen index once, but only if the record then on screen is
  // not live.
  foundation::DispatchQueue::main().asyncAfter(kReloadDelay, [weak, index] {
    auto self = weak.lock();
    if (!self) return;
    auto list = self->collectionView();
    auto visible = list ? list->returnVisibleRecord() : nullptr;
    if (visible && !visible->isLive()) list->reloadItemsAtIndexPaths({index});
  });

  // Stays dimmed when the array is empty or the record's data is unavailable.
  double alpha = kDimmedAlpha;
  if (array_ && !array_->empty()) {
    // Wraps the row by the array size: row 12 of a 10-item array reads record 2.
    const auto& record = (*array_)[static_cast<std::size_t>(row) % array_->size()];
    // Save and set need a live page's video as well as its image.
    if (isDataForCurrentWallpaperAvailableWithObject(record)) alpha = 1.0;
  }
  if (auto save = saveButton()) save->setAlpha(alpha);
  if (auto favorite = favoriteButton()) favorite->setAlpha(alpha);
}

void WallpaperPagerViewController::blurPress(const std::shared_ptr<uikit::View>& sender) {
  auto panel = socialPanelView();
  // runAnimation toggles, so it is called only when the panel is open, to close it.
  if (panel && panel->isOpen()) panel->runAnimation();
  // The panel closes on any tap, but the editor opens only from a fully opaque sender.
  if (!sender || sender->alpha() != 1.0) return;
  auto list = collectionView();
  auto image = list ? list->returnVisibleImage() : nullptr;
  // No editor opens when nothing is visible or when the visible image is the loading placeholder.
  if (!image || image == DataParseSingleton::sharedManager()->getLoadScreenImage()) return;
  // Any earlier editor is dismissed first, so a second tap does not stack a second editor.
  dismissAddBlurView();
  auto root = view();
  auto editor = AddBlurView::create(image, root->bounds());
  setAddBlurView(editor);
  if (auto top = editor->closeButtonTopConstraint()) {
    // Lines up the editor's close button vertically with the blur button.
    if (auto blur = blurButton()) top->setConstant(blur->frame().origin.y);
  }
  editor->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->addSubview(editor);
  layoutAttachAllWithMargin(editor, 0);
  // Save, the panel and the banner are raised above the editor so they stay usable over it.
  if (auto save = saveButton()) root->bringSubviewToFront(save);
  if (panel) root->bringSubviewToFront(panel);
  if (auto banner = bannerView()) root->bringSubviewToFront(banner);
  FirebaseAnalyticsSender::blur_mode_enable();
}

void WallpaperPagerViewController::donePressed(const std::shared_ptr<uikit::View>&) {
  // runAnimation toggles, so this opens a closed panel as well as closing an open one.
  if (auto panel = socialPanelView()) panel->runAnimation();
  dismissAddBlurView();
}

void WallpaperPagerViewController::sharePressed(const std::shared_ptr<uikit::View>&) {
  SharingSingletone::sharedManager()->shareImage();
}

void WallpaperPagerViewController::fbPressed(const std::shared_ptr<uikit::View>&) {
  SharingSingletone::sharedManager()->shareToFacebookFrom(self<uikit::ViewController>());
}

void WallpaperPagerViewController::twitterPressed(const std::shared_ptr<uikit::View>&) {
  SharingSingletone::sharedManager()->shareToTwitterFrom(self<uikit::ViewController>());
}

void WallpaperPagerViewController::instagramPressed(const std::shared_ptr<uikit::View>&) {
  SharingSingletone::sharedManager()->shareToInstagramm(self<uikit::ViewController>());
}

void WallpaperPagerViewController::rateItPressed(const std::shared_ptr<uikit::View>&) {
  // Marks rate-it as shown for this run and stores a per-version flag before the prompt appears.
  setIsRateItShowedOnThisAppRun(true);
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setBool(true, DataParseSingleton::versionedKey(defaultskeys::kShowRateItOnThisVersion));
  defaults.synchronize();
  DataParseSingleton::sharedManager()->showRateIt(self<uikit::ViewController>());
}

void WallpaperPagerViewController::openLeftMenu(const std::shared_ptr<uikit::View>&) {
  auto navigation = navigationController();
  // With exactly two controllers the pager was pushed over another screen, so the button goes back
  // instead of opening the menu.
  if (navigation && navigation->viewControllers().size() == 2) {
    navigation->popViewControllerAnimated(true);
    return;
  }
  auto counter = counterViewLittle();
  if (counter && counter->isBig()) counter->closeAnimate();
  auto weak = weakSelf<WallpaperPagerViewController>();
  // Fades the controls and moves the banner and menu constraints over 0.2 seconds. The block holds
  // the pager weakly.
  uikit::View::animateWithDuration(kMenuFade, [weak] {
    auto self = weak.lock();
    if (!self) return;
    for (const auto& view : {std::static_pointer_cast<uikit::View>(self->blurButton()),
                             std::static_pointer_cast<uikit::View>(self->leftMenuButton()),
                             self->previewModeView(), self->counterView()}) {
      if (view) view->setAlpha(0);
    }
    if (auto c = self->bannerViewBottomConstraint()) c->setConstant(-150);
    if (auto c = self->topBannerViewConstraint()) c->setConstant(0);
    if (auto c = self->yMenuConstraint()) c->setConstant(getSIZE());
  });
  if (auto banner = bannerAd()) banner->setBannerHide(true);
  BasicWallpapperViewController::openLeftMenu();
  setDisableMenuButtonAnimation(true);
}

void WallpaperPagerViewController::favoritePressed(const std::shared_ptr<uikit::View>& sender) {
  auto button = std::dynamic_pointer_cast<uikit::Button>(sender);
  // Non-button senders and dimmed buttons are ignored.
  if (!button || button->alpha() != 1.0) return;
  // A promo wallpaper opens its link instead of changing favourites.
  if (checkPromoAndOpenUrl()) return;
  auto list = collectionView();
  auto record = list ? list->returnVisibleRecord() : nullptr;
  // Nothing on screen to add or remove: the button must not change its look either.
  if (!record) return;
  auto counter = counterViewLittle();
  if (counter && counter->isBig()) counter->closeAnimate();
  button->setSelected(!button->isSelected());
  if (button->isSelected()) {
    auto& defaults = foundation::UserDefaults::standard();
    // The third addition (stored 2, so n = 3) is the first that can show an interstitial, and
    // showing it resets the count to 0. If the ad is not ready, the count keeps growing and the
    // next addition tries again.
    std::int64_t n = defaults.integerForKey(kFavoritePressedAdKey) + 1;
    auto interstitial = DataParseSingleton::sharedManager()->interstitial();
    if (interstitial && n > 2 && interstitial->isReady() && canShowInterstitialWithMinimalTimeout()) {
      interstitial->setType(InterstitialType::favorite);
      interstitial->presentFromRootViewController(self<uikit::ViewController>());
      n = 0;
    }
    defaults.setInteger(n, kFavoritePressedAdKey);
    defaults.synchronize();
  }
  // Toggled whether the button became selected or not, so removals go through here too.
  favoriteICloud().toggle(record);
}

bool WallpaperPagerViewController::checkPromoAndOpenUrl() {
  auto list = collectionView();
  auto record = list ? list->returnVisibleRecord() : nullptr;
  if (!record || !record->isPromoWallpaper()) return false;
  PromoBannerUrlOpener::open();
  return true;
}

void WallpaperPagerViewController::pan() {
  // There is no dismiss gesture while the blur editor is open.
  if (addBlurView()) return;
  auto gesture = panGR();
  auto list = collectionView();
  if (!gesture || !list) return;
  const auto t = gesture->translationInView(nullptr);
  const double h = list->bounds().size.height;
  // A zero-height list would make the progress divide by zero, so the gesture is ignored.
  if (h <= 0) return;
  // Progress is half the drag over the list height: a 300-point drag on a 600-point list gives
  // 0.25.
  double p = t.y * 0.5 / h;
  auto& animator = uikit::TransitionAnimator::shared();
  switch (gesture->state()) {
    case uikit::GestureRecognizerState::began: {
      auto navigation = navigationController();
      // pop is true unless the pager is the first controller in its navigation stack.
      const bool pop = navigation && navigation->viewControllers().front().get() != this;
      animator.beginDismiss(self<uikit::ViewController>(), pop);
      break;
    }
    case uikit::GestureRecognizerState::changed: {
      // The absolute value lets dragging up or down both advance the transition.
      animator.update(std::fabs(p));
      auto cell = list->returnVisibleCell();
      if (!cell) break;
      const auto center = view()->center();
      const auto position = uikit::TransitionModifier::position(uikit::Point{center.x + t.x, center.y + t.y});
      // The page image, and any secret cover or native ad in the cell, follow the finger from the
      // view's centre.
      for (const auto& target : {std::static_pointer_cast<uikit::View>(cell->image()),
                                 cell->viewWithTag(kSecretOverlayTag), cell->viewWithTag(kNativeAdTag)}) {
        if (target) animator.apply({position}, target);
      }
      break;
    }
    default: {
      // Velocity adds a flick. With p at 0.05 and a velocity of 60 on a 600-point list, p becomes
      // 0.15, which passes 0.1 and finishes; either sign beyond 0.1 finishes.
      p += gesture->velocityInView(nullptr).y / h;
      const bool finish = p > kPanDecision || p < -kPanDecision;
      foundation::print(finish ? "pan: finish" : "pan: cancel");
      auto weak = weakSelf<WallpaperPagerViewController>();
      // Finish or cancel runs on the next main-queue turn, and only if the pager still exists.
      foundation::DispatchQueue::main().async([finish, weak] {
        if (!weak.lock()) return;
        auto& animator = uikit::TransitionAnimator::shared();
        if (finish)
          animator.finish(true);
        else
          animator.cancel(true);
      });
      break;
    }
  }
}

void WallpaperPagerViewController::forcePlayLiveWallpaper() { playLiveWallpaper(); }

void WallpaperPagerViewController::tapOnWallpaperScrollView() {
  auto background = backgroundImageView();
  // While the background image is fully opaque, the tap does nothing.
  if (background && background->alpha() == 1.0) return;
  auto panel = socialPanelView();
  // An open panel is closed, and nothing else happens on that tap.
  if (panel && panel->isOpen()) {
    panel->runAnimationWithBlock([](bool) {});
    return;
  }
  auto counter = counterViewLittle();
  if (counter && counter->isBig()) counter->closeAnimate();
  auto root = view();
  for (const auto& view : {std::static_pointer_cast<uikit::View>(previewView_), counterView(),
                           std::static_pointer_cast<uikit::View>(background)}) {
    // Only views already in the root are raised. Raising them in this order leaves the background
    // frontmost.
    if (view && view->superview() == root) root->bringSubviewToFront(view);
  }
  if (previewView_) previewView_->changeState();
}

void WallpaperPagerViewController::dismissAddBlurView() {
  // Leaving the view clears the reference (the editor tells its host), so no later save or swipe sees it.
  if (auto editor = addBlurView()) editor->dismiss();
  setAddBlurView(nullptr);
}

void WallpaperPagerViewController::hideAddBlurViewControls() {
  // Does nothing when no editor is shown.
  if (auto editor = addBlurView()) editor->hideControls();
}

}  // namespace tesvane
