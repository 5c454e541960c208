/*
 * Refreshes the pager's controls and counters each time a page becomes current. updateModel is the
 * entry point. It counts the page only when the start image is absent or faded out, the page's id
 * differs from the last counted one, and onboarding is not showing. It then updates the buttons,
 * the selection and banner, the counter, live playback and the promo state, and finally schedules
 * the follow-up prompts. countPage keeps lastWallpaperObjectId_ so that a second call for the same
 * page does not count it again, and it spends the swipe countdown that decides when an after-swipe
 * interstitial may come up.
 */
#include "ads/InterstitialAd.h"
#include "ads/PromoBannerView.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DispatchQueue+Once.h"
#include "catalogue/FavoriteICloud.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/Logger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Image.h"

namespace tesvane {

namespace {

// Alpha for a usable control; kNotCached dims save, favorite and blur while the page's image or
// live data is not available yet.
constexpr double kAvailable = 1.0;
constexpr double kNotCached = 0.25;

bool isLive(const WallpaperRecordPtr& record) { return record->isLive(); }

// An empty id maps to nullopt, so once an id-less page is counted, later id-less pages compare
// equal to lastWallpaperObjectId_ and are not counted again.
std::optional<std::string> objectIdOf(const WallpaperRecordPtr& record) {
  if (record->objectId().empty()) return std::nullopt;
  return record->objectId();
}

// A button that is not built yet is skipped instead of failing.
void setAlpha(const std::shared_ptr<uikit::Button>& button, double alpha) {
  if (button) button->setAlpha(alpha);
}

}  // namespace

void WallpaperPagerViewController::updateModel(const WallpaperRecordPtr& record) {
  if (!record) return;
  auto list = collectionView();
  auto image = backgroundImageView();
  // A missing background view is treated like one faded to alpha 0, so counting is not held back
  // by it.
  const bool startImageGone = !image || image->alpha() == 0.0;
  if (startImageGone && objectIdOf(record) != lastWallpaperObjectId_ && !onboardingOnScreen()) {
    countPage(record);
  }
  updateButtons(record);
  updateModelStart(record);
  // The counter is forced hidden while an ad cell is on screen; its labels are still refreshed.
  updateCounter(list && list->isAdOnScreenWithNeedNotify(true));
  playLiveWallpaper();
  updatePromo(record);
  auto presenting = presentingViewController();
  // Being presented by another controller is passed on, and it blocks the push and widget prompts
  // in the follow-up step.
  scheduleFollowUp(record, presenting != nullptr);
}

// Once per new wallpaper: analytics, the swipe countdown, the viewed count and the watch position.
void WallpaperPagerViewController::countPage(const WallpaperRecordPtr& record) {
  auto list = collectionView();
  // The last unviewed secret page logs the overlay event and starts live playback on the visible
  // cell instead of logging a swipe.
  if (record->isLastSecretUnviewedWallpaper()) {
    Logger::log(LoggerEvent::secret_wallpaper_overlay_shown);
    auto cell = list ? list->returnVisibleCell() : nullptr;
    if (cell) list->successPlayLiveWallpaperWithCell(cell);
  } else {
    Logger::wallpaperSwiped(record);
  }
  lastWallpaperObjectId_ = objectIdOf(record);
  FirebaseAnalyticsSender::incrementWatchedWallpapersCount();
  // Countdown to the next after-swipe ad. With swipeStep 5, the fifth counted page after a shown
  // ad brings it to 0. It keeps going down below 0 until an ad is actually presented.
  setWallpapersBeforeAd(wallpapersBeforeAd() - 1);
  setViewedWallpapers(viewedWallpapers() + 1);

  // Observers get the first visible row as a 64-bit integer; nothing is posted when no row is
  // visible.
  const auto row = list ? list->firstVisibleRow() : std::nullopt;
  if (row) {
    foundation::NotificationCenter::defaultCenter().postNotificationName(
        kPageShownNotification, foundation::Value(static_cast<std::int64_t>(*row)));
  }

  auto cell = list ? list->returnVisibleCell() : nullptr;
  // No ad over a native-ad cell, without a visible cell, or while the countdown is still above
  // zero.
  if (!cell || cell->viewWithTag(kNativeAdTag) || wallpapersBeforeAd() > 0) return;
  auto interstitial = DataParseSingleton::sharedManager()->interstitial();
  // A yes from the spacing check records the time, also when the page then turns out to be a secret one.
  if (!interstitial || !interstitial->isReady() || !canShowInterstitialWithMinimalTimeout() ||
      record->isSecretWallpaper()) {
    return;
  }
  interstitial->setType(InterstitialType::afterSwipe);
  interstitial->presentFromRootViewController(self<WallpaperPagerViewController>());
  // The countdown restarts only after an interstitial was really presented, so a page without one
  // keeps trying on the next swipe.
  setWallpapersBeforeAd(swipeStep());
}

void WallpaperPagerViewController::updateButtons(const WallpaperRecordPtr& record) {
  auto save = saveButton();
  auto favorite = favoriteButton();
  auto blur = blurButton();
  // Example: a live page whose image is ready but whose data is not gets save and favorite at
  // 0.25, and its blur button is left as replaceLiveToVlurIcon set it.
  if (isImageForCurrentWallpaperAvailableWithObject(record)) {
    if (isLive(record)) {
      const double alpha = isDataForCurrentWallpaperAvailableWithObject(record) ? kAvailable : kNotCached;
      setAlpha(save, alpha);
      setAlpha(favorite, alpha);
    } else {
      // A still page restores the blur icon and re-enables touches that replaceLiveToVlurIcon
      // turned off for a live page.
      if (blur) {
        blur->setImage(uikit::Image::imageNamed("blur_icon.png"), uikit::ControlState::normal);
        blur->setUserInteractionEnabled(true);
      }
      setAlpha(save, kAvailable);
      setAlpha(favorite, kAvailable);
      auto list = collectionView();
      // While a secret page shows or an ad cell is on screen, the blur button keeps whatever alpha
      // it had.
      if (!isSecretWallpaperShow() && !(list && list->isAdOnScreenWithNeedNotify(true)))
        setAlpha(blur, kAvailable);
    }
  } else {
    setAlpha(blur, kNotCached);
    setAlpha(save, kNotCached);
    setAlpha(favorite, kNotCached);
  }
  // The favorite images are reset on every update because updatePromo swaps them for the thumb-up
  // look on promo pages.
  if (favorite) {
    favorite->setImage(uikit::Image::imageNamed("Favor_empty.png"), uikit::ControlState::normal);
    favorite->setImage(uikit::Image::imageNamed("Favor.png"), uikit::ControlState::selected);
    favorite->setSelected(favoriteICloud_->isFavorite(record));
  }
}

void WallpaperPagerViewController::updatePromo(const WallpaperRecordPtr& record) {
  auto save = saveButton();
  auto favorite = favoriteButton();
  if (record->isPromoWallpaper()) {
    if (auto link = record->getUrlFromPromo()) PromoBannerUrlOpener::setUrl(*link);
    if (save) save->setImage(uikit::Image::imageNamed("Save.png"), uikit::ControlState::normal);
    if (auto text = record->objectForKey("text")) {
      // A non-string "text" value yields an empty remote-config key.
      const std::string key = text->isString() ? text->string() : std::string();
      showPromoText(getStringRemoteConfigValueWithKey(key));
      // The banner is shown only when the promo record carries a "text" entry.
      showBottomBannerWithoutChecks();
    }
    if (favorite) {
      favorite->setImage(uikit::Image::imageNamed("thumb_up_button.png"), uikit::ControlState::normal);
      favorite->setImage(nullptr, uikit::ControlState::selected);
      favorite->setAdjustsImageWhenHighlighted(true);
    }
    return;
  }
  if (favorite) favorite->setAdjustsImageWhenHighlighted(false);
  removePromo();
  // The empty URL clears the link left by a previous promo page.
  PromoBannerUrlOpener::setUrl("");
  if (save) save->setImage(uikit::Image::imageNamed("Save.png"), uikit::ControlState::normal);
  // The bottom banner is hidden only when no banner ad has loaded and no secret page is showing.
  if (!bannerAd()->bannerAdsLoaded() && !isSecretWallpaperShow()) hideBottomBannerWithoutChecks();
}

void WallpaperPagerViewController::updateModelStart(const WallpaperRecordPtr& /*record*/) {
  // The record argument is unused; both calls and the deferred block work from the list's visible
  // state.
  tryToSelect();
  replaceLiveToVlurIcon();
  auto weak = weakSelf<WallpaperPagerViewController>();
  // Runs on a later main-queue turn and holds the pager weakly, so a pager released in between
  // does nothing.
  DispatchQueue::main().async([weak] {
    auto self = weak.lock();
    if (!self) return;
    auto list = self->collectionView();
    if (list && list->isAdOnScreenWithNeedNotify(true)) {
      self->hideBottomBanner(false);
    } else {
      self->showBottomBanner(true);
    }
    self->nudgeOpenSocialPanel();
  });
}

void WallpaperPagerViewController::replaceLiveToVlurIcon() {
  auto list = collectionView();
  auto record = list ? list->returnVisibleRecord() : nullptr;
  auto blur = blurButton();
  // Only a visible live record changes the blur button: it gets the live icon at full alpha and
  // stops taking touches.
  if (!record || !blur || !isLive(record)) return;
  blur->setAlpha(kAvailable);
  blur->setImage(uikit::Image::imageNamed("live_big.png"), uikit::ControlState::normal);
  blur->setUserInteractionEnabled(false);
}

void WallpaperPagerViewController::adClose() {
  auto weak = weakSelf<WallpaperPagerViewController>();
  // Held weakly: after an ad closes, the banner and live playback resume only if the pager still
  // exists.
  DispatchQueue::main().async([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->showBottomBanner(true);
    self->playLiveWallpaper();
  });
}

void WallpaperPagerViewController::scrollToWallpaperWithObjId(const std::string& objectId) {
  auto list = collectionView();
  const auto& records = list ? list->array() : nullptr;
  if (!records) return;
  // Linear search; the first matching id wins, null entries are skipped, and an unknown id leaves
  // the position unchanged.
  for (std::size_t i = 0; i < records->size(); ++i) {
    if ((*records)[i] && (*records)[i]->objectId() == objectId) {
      list->scrollToItemAtIndexPath(uikit::IndexPath::forRow(static_cast<long>(i), 0),
                                    uikit::CollectionViewScrollPosition::left, false);
      return;
    }
  }
}

}  // namespace tesvane
