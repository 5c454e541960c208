/*
 * Moves the home screen's banner areas by setting layout constraint constants and animating the
 * layout. The banner facade's bannerHide flag is the shown or hidden state: each show and hide
 * checks it first and flips it before moving the areas. showBottomBanner declines while the
 * visible record is the last secret unviewed one, while the left menu is open, or while an ad is
 * on screen. A height change from the facade resizes both areas and repeats a hide or show so the
 * areas use the new height.
 */
#include "browsing/BasicWallpapperViewController.h"
#include "catalogue/DeviceGlobals.h"

namespace tesvane {

namespace {

// A missing constraint is skipped.
void setConstant(const std::shared_ptr<uikit::LayoutConstraint>& constraint, double value) {
  if (constraint) constraint->setConstant(value);
}

// A top area with a notch sits below it.
double topInset() { return hasTopNotch() ? -35 : 0; }

}  // namespace

void BasicWallpapperViewController::layoutAnimated() {
  auto weak = weakSelf<BasicWallpapperViewController>();
  uikit::View::animateWithDuration(0.2, [weak] {
    // Weak, so the pending animation does not keep the controller alive; nothing is laid out when
    // the view never loaded.
    if (auto self = weak.lock(); self && self->isViewLoaded()) self->view()->layoutIfNeeded();
  });
}

void BasicWallpapperViewController::showBottomBanner() { showBottomBanner(true); }

void BasicWallpapperViewController::showBottomBanner(bool flag) {
  if (!bannerAd_->bannerHide()) return;
  auto list = collectionView();
  auto visible = list ? list->returnVisiblePFObject() : nullptr;
  if (visible && visible->isLastSecretUnviewedWallpaper()) return;
  if (leftMenuOpen()) return;
  if (list && list->isAdOnScreenWithNeedNotify(true)) {
    if (auto button = leftMenuButton()) button->setAlpha(1);
    return;
  }
  bannerAd_->setBannerHide(false);
  const double height = bannerAd_->bannerHeight();
  const bool loaded = bannerAd_->bannerAdsLoaded();
  auto top = topBanerView();
  // The facade takes the top area out when it places the banner at the bottom.
  const bool topGone = !top || !top->superview();
  // With a loaded banner of height 50 and no top area the bottom area sits at 0, on screen;
  // otherwise at -50, out of view.
  setConstant(bannerViewBottomConstraint(), loaded && topGone ? 0 : -height);
  // Loaded with a notch: -35 - 50 = -85; without one -50; not loaded 0.
  setConstant(topBannerViewConstraint(), loaded ? topInset() - height : 0);
  setConstant(yMenuConstraint(), 15);
  showBottomAnimationWithDisableMenuButton(flag);
}

void BasicWallpapperViewController::hideBottomBanner(bool flag) {
  if (bannerAd_->bannerHide()) return;
  bannerAd_->setBannerHide(true);
  // Height 50 gives -150, further out than a shown-but-unloaded area.
  setConstant(bannerViewBottomConstraint(), -100 - bannerAd_->bannerHeight());
  setConstant(topBannerViewConstraint(), 0);
  // Only a hide without the flag puts the menu back at 125 on iPad or 105 elsewhere.
  if (!flag) setConstant(yMenuConstraint(), isIPad() ? 125 : 105);
  hideBottomAnimationWithDisableMenuButton(flag);
}

void BasicWallpapperViewController::showBottomBannerWithoutChecks() {
  bannerAd_->setBannerHide(false);
  setConstant(bannerViewBottomConstraint(), 0);
  setConstant(topBannerViewConstraint(), 0);
  layoutAnimated();
}

void BasicWallpapperViewController::hideBottomBannerWithoutChecks() {
  if (bannerAd_->bannerHide()) return;
  bannerAd_->setBannerHide(true);
  const double height = bannerAd_->bannerHeight();
  setConstant(bannerViewBottomConstraint(), -height);
  setConstant(topBannerViewConstraint(), topInset() - height);
  layoutAnimated();
}

void BasicWallpapperViewController::bannerAdLoad() {
  if (isSecretWallpaperShow()) return;
  // Marked hidden first so showBottomBanner's own guard lets it run.
  bannerAd_->setBannerHide(true);
  showBottomBanner();
}

// The facade sends this from its height setter, so writing its height back from here would loop.
void BasicWallpapperViewController::bannerHeightChangedWithNewHeight(double height) {
  setConstant(bottomBannerHeight(), height);
  setConstant(topBannerHeight(), height);
  const bool hidden = bannerAd_->bannerHide();
  const bool top = bannerAd_->isTopBanner();
  // Hidden at the bottom: marked shown so hideBottomBanner passes its guard and lays the area out
  // again at the new height. Shown at the top: marked hidden so showBottomBanner runs again.
  if (hidden && !top) {
    bannerAd_->setBannerHide(false);
    hideBottomBanner(false);
  } else if (!hidden && top) {
    bannerAd_->setBannerHide(true);
    showBottomBanner();
    // A declined show leaves the area laid out as shown: it must read as shown too.
    if (bannerAd_->bannerHide()) bannerAd_->setBannerHide(false);
  }
  layoutAnimated();
}

void BasicWallpapperViewController::showPromoText(const std::optional<std::string>& text) {
  // The text is kept on the controller and passed on; an absent text is passed as an empty string.
  promoText_ = text;
  bannerAd_->showPromoText(text.value_or(std::string()));
}

void BasicWallpapperViewController::removePromo() {
  promoText_.reset();
  bannerAd_->removePromo();
}

}  // namespace tesvane
