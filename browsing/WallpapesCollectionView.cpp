/*
 * Drives a collection view that serves two modes. In small mode it shows a multi-column grid with
 * one item per record. In big mode it shows horizontal full-screen pages over a fixed, large loop
 * of items that map back to records by modulo. It is its own data source and flow-layout delegate
 * over a private copy of the records. When native ad cells are on, ad rows are interleaved, and
 * index helpers translate between list rows and record indices. Page changes, taps and ad events
 * are reported to a weakly held delegate through updateModel, updateModelStart, adClose and
 * similar calls.
 */
#include "browsing/WallpapesCollectionView.h"

#include <algorithm>
#include <cmath>

#include "ads/AdmobNativeView.h"
#include "browsing/BasicWallpapperViewController.h"
#include "browsing/InternetAlertViewController.h"
#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/FirRemoteConfig.h"
#include "catalogue/Logger.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/CollectionViewFlowLayout.h"
#include "platform/uikit/Screen.h"
#include "viewkit/ControlStyles.h"
#include "viewkit/ForceTouchGestureRecognizer.h"
#include "viewkit/UIShortTapGestureRecognizer.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {
// Column count shared by every instance. Zero or negative means not yet chosen, and columns()
// picks a default on first read.
double gColumns = 0;
bool gNativeAdCells = false;
// Fixed height of a native ad cell, which always spans the full screen width.
constexpr double kAdCellHeight = 400;

// Each instance gets its own reuse identifier from its creation time to the millisecond, for
// example "myCell+14:03:22.517".
std::string newIdentifier() {
  foundation::DateFormatter formatter("HH:mm:ss.SSS");
  return "myCell+" + formatter.stringFromDate(foundation::Date::now());
}
}  // namespace

void AdCollectionViewCell::configure() {
  // A reused cell already carries its ad view under the tag, so it is reused rather than stacking
  // a second one.
  if (auto existing =
          std::dynamic_pointer_cast<AdmobNativeView>(viewWithTag(WallpapesCollectionView::kNativeAdTag))) {
    admob_ = existing;
  } else {
    admob_ = AdmobNativeView::make(uikit::Rect());
    addSubview(admob_);
    admob_->setNeedResize(true);
    admob_->setTag(WallpapesCollectionView::kNativeAdTag);
    admob_->setRootViewController(
        parentViewController(std::static_pointer_cast<uikit::View>(shared_from_this())));
  }
  // Resized, refreshed and given the last loaded native ad on every configure, including for
  // reused cells.
  admob_->setFrame(uikit::Rect(0, 0, screenWidth(), kAdCellHeight));
  admob_->refreshAd();
  admob_->loadLastNativeAd();
}

void AdCollectionViewCell::layoutSubviews() {
  uikit::CollectionViewCell::layoutSubviews();
  if (admob_) admob_->setFrame(uikit::Rect(0, 0, screenWidth(), kAdCellHeight));
}

bool WallpapesCollectionView::kaltoNoProNoBig() { return gNativeAdCells; }
void WallpapesCollectionView::setKaltoNoProNoBigForTesting(bool on) { gNativeAdCells = on; }

double WallpapesCollectionView::columns() {
  // 4 columns on iPad and 3 on phone, until setColumns stores a positive value. Storing 0 brings
  // back the default on the next read.
  if (gColumns <= 0) gColumns = isIPad() ? 4 : 3;
  return gColumns;
}

void WallpapesCollectionView::setColumns(double value) { gColumns = value; }

WallpapesCollectionView::WallpapesCollectionView(const uikit::Rect& frame)
    : uikit::CollectionView(frame), identifier_(newIdentifier()) {
  collectionViewLayout()->setScrollDirection(uikit::CollectionViewScrollDirection::horizontal);
  collectionViewLayout()->setMinimumLineSpacing(0);
  collectionViewLayout()->setMinimumInteritemSpacing(0);
  registerClass<NewLiveWallpapersCollectionViewCell>(liveIdentifier());
  registerClass<NewWallpapersCollectionViewCell>(identifier_);
  setAccessibilityIdentifier("wallpaperList");
}

WallpapesCollectionView::~WallpapesCollectionView() = default;

void WallpapesCollectionView::awakeFromNib() {
  // Called both by the framework and from the first updateScroll, so the setup below runs only
  // once.
  if (awoken_) return;
  awoken_ = true;
  uikit::CollectionView::awakeFromNib();
  setMultipleTouchEnabled(false);
  std::weak_ptr<WallpapesCollectionView> weak =
      std::static_pointer_cast<WallpapesCollectionView>(shared_from_this());
  if (needRefresh_) {
    applyDefaultStyle(*refresh_);
    refresh_->addTarget(
        weak, "refresh:",
        [weak](uikit::Control& sender) {
          if (auto self = weak.lock()) self->refresh(sender);
        },
        uikit::ControlEvents::valueChanged);
    setRefreshControl(refresh_);
  }
  // Prefetching is off for the first second after setup. The delayed block re-enables it only if
  // the owner has not turned it off in the meantime.
  uikit::CollectionView::setPrefetchingEnabled(false);
  foundation::DispatchQueue::main().asyncAfter(1.0, [weak] {
    auto self = weak.lock();
    // An owner that switched prefetching off after us keeps it off.
    if (self && !self->prefetchOffByOwner_) self->uikit::CollectionView::setPrefetchingEnabled(true);
  });
  if (hasNotchScreen()) setContentInset(uikit::EdgeInsets{topInsetIphX_, 0, bottomInsetIphX_, 0});
  // The ad cell class is registered only if native ad cells are on at this moment.
  if (kaltoNoProNoBig()) registerClass<AdCollectionViewCell>(kAdCellIdentifier);
  setContentInsetAdjustmentBehavior(uikit::ContentInsetAdjustmentBehavior::never);
  adsStepInCell_ = getRemoteConfigValueWithKey(FirRemoteConfig::Keys::ads_native_step,
                                               FirRemoteConfig::DefaultStates::ads_native_step, true);
  // A zero or negative remote step falls back to the default, so the step stays positive for the
  // index arithmetic and sizing below.
  if (adsStepInCell_ <= 0) adsStepInCell_ = FirRemoteConfig::DefaultStates::ads_native_step;
  // The token is kept so hideFirstNativeAdLoadTransition can drop this observer after its one run.
  loadImageNotification_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
      kImageLoadNotification, foundation::ObjectFilter::any(), foundation::NotificationCenter::Queue::Main,
      [weak](const foundation::Notification& notification) {
        auto self = weak.lock();
        if (!self || !notification.object.isString()) return;
        auto record = self->returnVisibleRecord();
        if (record && record->objectId() == notification.object.string())
          self->hideFirstNativeAdLoadTransition();
      });
}

void WallpapesCollectionView::setPrefetchingEnabled(bool enabled) {
  // Records the owner's choice so the delayed re-enable in awakeFromNib respects it.
  prefetchOffByOwner_ = !enabled;
  uikit::CollectionView::setPrefetchingEnabled(enabled);
}

std::vector<std::shared_ptr<uikit::CollectionViewCell>> WallpapesCollectionView::visibleCellsAscending()
    const {
  auto cells = visibleCells();
  std::vector<std::pair<long, std::shared_ptr<uikit::CollectionViewCell>>> rows;
  for (const auto& cell : cells) {
    auto path = indexPathForCell(cell);
    // Cells without an index path get row -1, so they sort first. The stable sort keeps their
    // original relative order.
    rows.emplace_back(path ? path->row : -1, cell);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  cells.clear();
  for (auto& row : rows) cells.push_back(std::move(row.second));
  return cells;
}

void WallpapesCollectionView::updateArray(const std::shared_ptr<WallpaperRecords>& records) {
  // A null input clears the data but does not reload the list. Otherwise the collection is copied,
  // so later changes to the caller's container are not seen.
  array_.reset();
  if (!records) return;
  array_ = std::make_shared<WallpaperRecords>(*records);
  reloadData();
}

void WallpapesCollectionView::updateScroll() {
  // The first call also runs awakeFromNib for lists that were built in code.
  if (!sourceSet_) {
    sourceSet_ = true;
    awakeFromNib();
  }
  if (isBig_) {
    setDirectionalLockEnabled(true);
    setPagingEnabled(true);
  }
  auto self = std::static_pointer_cast<WallpapesCollectionView>(shared_from_this());
  setDataSource(self);
  setDelegate(std::static_pointer_cast<uikit::CollectionViewDelegateFlowLayout>(self));
  // Only the small grid on 320-point-wide screens gets a -1 right inset.
  if (!isBig_ && isScreenWidth320()) setContentInset(uikit::EdgeInsets{0, 0, 0, -1});
}

void WallpapesCollectionView::scrollToUp() {
  if (numberOfSections() > 0 && uikit::CollectionView::numberOfItemsInSection(0) > 0)
    scrollToItemAtIndexPath(uikit::IndexPath::forRow(0, 0), uikit::CollectionViewScrollPosition::top, false);
}

WallpaperRecordPtr WallpapesCollectionView::returnVisibleRecord() {
  auto cells = visibleCellsAscending();
  if (cells.empty() || !array_ || array_->empty()) return nullptr;
  auto path = indexPathForCell(cells.front());
  if (!path || path->row < 0) return nullptr;
  // Uses the lowest visible row, wrapped into the records. For example, row 1003 with 10 records
  // gives record 3. Ad rows are not skipped here.
  return (*array_)[static_cast<std::size_t>(path->row) % array_->size()];
}

std::shared_ptr<NewWallpapersCollectionViewCell> WallpapesCollectionView::returnVisibleCell() const {
  auto cells = visibleCellsAscending();
  if (cells.empty()) return nullptr;
  return std::dynamic_pointer_cast<NewWallpapersCollectionViewCell>(cells.front());
}

std::shared_ptr<uikit::Image> WallpapesCollectionView::returnVisibleImage() const {
  auto cell = returnVisibleCell();
  return cell ? cell->image()->image() : nullptr;
}

std::optional<long> WallpapesCollectionView::firstVisibleRow() const {
  auto paths = indexPathsForVisibleItems();
  if (paths.empty()) return std::nullopt;
  long row = paths.front().row;
  for (const auto& p : paths) row = std::min<long>(row, p.row);
  return row;
}

// Three checks run in order. First, if the first wallpaper cell holds an ad whose left edge is
// more than 50 points past the right of the screen, the result is false, and the delegate may be
// asked to force-play. Next, an ad in the first visible item counts only if it is fully opaque and
// not hidden. Last, the result comes from whether the visible record is the last secret unviewed
// one.
bool WallpapesCollectionView::isAdOnScreenWithNeedNotify(bool notify) {
  if (auto cell = returnVisibleCell()) {
    auto ad = cell->viewWithTag(kNativeAdTag);
    if (ad && ad->superview()) {
      auto origin = ad->superview()->convertPointToView(ad->frame().origin, nullptr);
      if (origin.x > getScreenWidth() - 50) {
        if (notify) {
          if (auto delegate = collectionViewDelegate()) delegate->forcePlayLiveWallpaper();
        }
        return false;
      }
    }
  }
  auto paths = indexPathsForVisibleItems();
  if (!paths.empty()) {
    if (auto cell = uikit::CollectionView::cellForItemAtIndexPath(paths.front())) {
      if (auto ad = cell->viewWithTag(kNativeAdTag)) return ad->alpha() == 1.0 && !ad->isHidden();
    }
  }
  auto record = returnVisibleRecord();
  return record && record->isLastSecretUnviewedWallpaper();
}

void WallpapesCollectionView::updateCell() {
  auto delegate = collectionViewDelegate();
  auto record = returnVisibleRecord();
  if (delegate && record) delegate->updateModel(record);
}

long WallpapesCollectionView::getFullIdxWithIdx(long idx) const {
  if (!array_ || array_->empty()) return 0;
  long count = static_cast<long>(array_->size());
  // Wraps any row into [0, count), including negatives. For example, -1 with 10 records gives 9.
  long a = ((idx % count) + count) % count;
  if (!kaltoNoProNoBig()) return a;
  // Removes one ad slot per step+1 rows. With step 5, row 12 maps to 12 - 2 = 10.
  return a - a / (adsStepInCell_ + 1);
}

long WallpapesCollectionView::getIDXWAWithIdx(long idx) const {
  if (!array_ || array_->empty()) return 0;
  long count = static_cast<long>(array_->size());
  long a = ((idx % count) + count) % count;
  // A step under 2 would divide by zero below, so such steps return the wrapped row unchanged.
  if (!kaltoNoProNoBig() || adsStepInCell_ < 2) return a;
  // With step 5, record index 8 becomes 8 + 2 - 1 = 9.
  return a + a / (adsStepInCell_ - 1) - 1;
}

bool WallpapesCollectionView::targetCellForAdWithIdx(long i) const {
  long s = adsStepInCell_;
  // Row 0 is never an ad, and a non-positive step disables ads.
  if (i < 1 || s <= 0) return false;
  // Within the first step+3 rows, ads fall on multiples of the step. After that the ad rows shift.
  // With step 5, the ad rows are 5, 11, 17 and so on.
  if (i <= s + 3) return i % s == 0;
  return (i - i / s + 1) % s == 0;
}

void WallpapesCollectionView::hideFirstNativeAdLoadTransition() {
  // One-shot: it needs both a visible record and a loaded native ad, and after one successful run
  // it never acts again.
  if (hideFirstNativeAdLoad_) return;
  auto record = returnVisibleRecord();
  if (!record || !array_) return;
  auto found = std::find_if(array_->begin(), array_->end(), [&](const WallpaperRecordPtr& r) {
    // Matches by identity or by objectId, so a record replaced by an equal copy is still found.
    return r == record || (r && r->objectId() == record->objectId());
  });
  if (found == array_->end() || !DataParseSingleton::sharedManager()->lastNativeAppInstallAd()) return;
  const long index = static_cast<long>(found - array_->begin());
  hideFirstNativeAdLoad_ = true;
  std::vector<uikit::IndexPath> before;
  for (long row = 0; row < index; ++row) before.push_back(uikit::IndexPath::forRow(row, 0));
  // Reloads every row before the found record, then jumps straight to that record without
  // animation.
  if (!before.empty()) reloadItemsAtIndexPaths(before);
  scrollToItemAtIndexPath(uikit::IndexPath::forRow(index, 0), uikit::CollectionViewScrollPosition::left,
                          false);
  // Drops the image-load observer so the notification no longer calls this method.
  loadImageNotification_.reset();
}

void WallpapesCollectionView::adClosePress() {
  // The card sits in an ad cell, never in a wallpaper cell: the first visible cell of any kind.
  auto cells = visibleCellsAscending();
  if (!cells.empty()) {
    if (auto ad = cells.front()->viewWithTag(kNativeAdTag)) ad->removeFromSuperview();
  }
  if (auto delegate = collectionViewDelegate()) delegate->adClose();
}

void WallpapesCollectionView::addGesturesRecognaizers() {
  // Twice would fire every tap twice.
  if (gesturesAdded_) return;
  gesturesAdded_ = true;
  std::weak_ptr<WallpapesCollectionView> weak =
      std::static_pointer_cast<WallpapesCollectionView>(shared_from_this());
  addGestureRecognizer(std::make_shared<UIShortTapGestureRecognizer>(weak, [weak](uikit::GestureRecognizer&) {
    // A short tap goes to tapFunction. A force touch only logs a line.
    if (auto self = weak.lock()) self->tapFunction();
  }));
  addGestureRecognizer(
      std::make_shared<ForceTouchGestureRecognizer>(weak, [weak](uikit::GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->forceTouchHandler(recognizer);
      }));
}

void WallpapesCollectionView::forceTouchHandler(uikit::GestureRecognizer&) {
  foundation::print("Force touch triggered");
}

void WallpapesCollectionView::refresh(uikit::Control&) {
  // Ends the spinner at once, before the delegate starts its refresh.
  refresh_->endRefreshing();
  if (auto delegate = collectionViewDelegate()) delegate->refreshCollectionView();
}

std::vector<std::shared_ptr<uikit::View>> WallpapesCollectionView::subviewsForDump() const {
  auto views = uikit::CollectionView::subviewsForDump();
  // The refresh control is left out of the view dump unless it is spinning.
  if (!refresh_->isRefreshing()) std::erase(views, std::static_pointer_cast<uikit::View>(refresh_));
  return views;
}

void WallpapesCollectionView::tapFunction() {
  // Taps count only on full-screen pages with no ad showing. The ad check may also force-play a
  // live wallpaper.
  if (!isBig_ || isAdOnScreenWithNeedNotify(true)) return;
  if (auto delegate = collectionViewDelegate()) delegate->tapOnWallpaperScrollView();
}

void WallpapesCollectionView::successPlayLiveWallpaperWithCell(
    const std::shared_ptr<NewWallpapersCollectionViewCell>& cell) {
  // Only live cells are logged. They need a visible cell, an image path and a model with a
  // non-empty objectId.
  if (!std::dynamic_pointer_cast<NewLiveWallpapersCollectionViewCell>(cell)) return;
  auto visible = returnVisibleCell();
  if (!visible || !cell->imagePath() || !cell->modelObject() || cell->modelObject()->objectId().empty())
    return;
  const std::string& objectId = cell->modelObject()->objectId();
  // Only the last logged id is remembered. A, B, A logs A twice, but A, A logs it once.
  if (objectId == lastShowedObjectId_) return;
  // "played" when a video path exists, "stuck" on error, otherwise "loading".
  std::string state = cell->videoPath() ? "played" : (cell->isError() ? "stuck" : "loading");
  // A loading state is logged for any cell. Played and stuck are logged only for the cell
  // currently on screen.
  if (state == "loading" || cell == visible) {
    lastShowedObjectId_ = objectId;
    Logger::wallpaperShown(cell->modelObject(), state);
  }
}

long WallpapesCollectionView::numberOfItemsInSection(uikit::CollectionView&, long section) {
  if (section != 0 || !array_) return 0;
  if (!isBig_) return static_cast<long>(array_->size());
  // Big mode shows a fixed loop count whatever the number of records. Rows map back to records
  // through getFullIdxWithIdx.
  return isIPad() ? kPadLoopItems : kPhoneLoopItems;
}

std::shared_ptr<uikit::CollectionViewCell> WallpapesCollectionView::cellForItemAtIndexPath(
    uikit::CollectionView& collectionView, const uikit::IndexPath& indexPath) {
  if (!array_ || array_->empty())
    return collectionView.dequeueReusableCellWithReuseIdentifier(identifier_, indexPath);
  if (kaltoNoProNoBig() && targetCellForAdWithIdx(indexPath.row)) {
    auto adCell = std::static_pointer_cast<AdCollectionViewCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(kAdCellIdentifier, indexPath));
    if (auto attributes = collectionView.layoutAttributesForItemAtIndexPath(indexPath))
      adCell->setFrame(attributes->frame);
    adCell->configure();
    return adCell;
  }
  // Ad rows were handled above, so this index is converted to a record index.
  const auto& record = (*array_)[static_cast<std::size_t>(getFullIdxWithIdx(indexPath.row))];
  bool live = record && record->isLive();
  auto cell = std::static_pointer_cast<NewWallpapersCollectionViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier(live ? liveIdentifier() : identifier_,
                                                            indexPath));
  // The page is laid out from its bounds, which the list would only give it after this call.
  if (auto attributes = collectionView.layoutAttributesForItemAtIndexPath(indexPath))
    cell->setFrame(attributes->frame);
  // Clears state left over from the cell's previous use before the new record loads.
  cell->progress()->setAlpha(0);
  cell->image()->transitionOptions().transitionId.clear();
  cell->setDelegate(std::static_pointer_cast<WallpapesCollectionView>(shared_from_this()));
  cell->loadFromModel(record, indexPath, static_cast<long>(array_->size()), isBig_);
  // Fires for every cell built, including off-screen neighbours, not only the page on screen.
  if (auto delegate = collectionViewDelegate()) delegate->updateModelStart(record);
  return cell;
}

void WallpapesCollectionView::didSelectItemAtIndexPath(uikit::CollectionView&,
                                                       const uikit::IndexPath& indexPath) {
  if (!completion_) return;
  // When ad cells are on, the completion receives the record index, not the list row.
  if (kaltoNoProNoBig()) {
    completion_(uikit::IndexPath::forRow(getFullIdxWithIdx(indexPath.row), 0));
  } else {
    completion_(indexPath);
  }
}

void WallpapesCollectionView::didEndDisplayingCell(uikit::CollectionView&,
                                                   const std::shared_ptr<uikit::CollectionViewCell>& cell,
                                                   const uikit::IndexPath&) {
  // After a cell leaves, the page now in front is pushed to the delegate.
  if (auto record = returnVisibleRecord()) {
    if (auto delegate = collectionViewDelegate()) delegate->updateModel(record);
  }
  auto self = std::static_pointer_cast<uikit::View>(shared_from_this());
  if (auto alert = std::dynamic_pointer_cast<InternetAlertViewController>(parentViewController(self)))
    alert->checkInternetStatus();
  // Starts the visible live cell's image only while no more than two loads are running.
  if (DataParseSingleton::sharedManager()->loadThreadCount() <= 2) {
    auto cells = visibleCellsAscending();
    if (!cells.empty()) {
      if (auto liveCell = std::dynamic_pointer_cast<NewLiveWallpapersCollectionViewCell>(cells.front()))
        liveCell->liveImageLoad();
    }
  }
  if (auto wallpaperCell = std::dynamic_pointer_cast<NewWallpapersCollectionViewCell>(cell))
    successPlayLiveWallpaperWithCell(wallpaperCell);
}

std::optional<uikit::Size> WallpapesCollectionView::sizeForItemAtIndexPath(
    uikit::CollectionView&, uikit::CollectionViewFlowLayout&, const uikit::IndexPath& indexPath) {
  const long row = indexPath.row;
  const bool adLoaded = DataParseSingleton::sharedManager()->lastNativeAppInstallAd() != nullptr;
  if (isBig_) {
    // Once a native ad has loaded every ad-step item also holds the ad beside its page.
    if (adLoaded && row >= 2 && (row + 1) % adsStepInCell_ == 0)
      return uikit::Size{2 * getScreenWidth(), getScreenHeight()};
    return frame().size;
  }
  // Ad rows take no space until a native ad has loaded.
  if (kaltoNoProNoBig() && targetCellForAdWithIdx(row))
    return adLoaded ? uikit::Size{getScreenWidth(), kAdCellHeight} : uikit::Size{0, 0};
  // Cached from the first call. With a 375-point width and 3 columns the width is 125, and later
  // column changes do not update the cache.
  if (!cellSizeSmall_) cellSizeSmall_ = uikit::Size{screenWidth() / columns(), screenHeight() / columns()};
  // 320-point screens use a fixed width of 107 for three columns.
  if (isScreenWidth320()) return uikit::Size{107, cellSizeSmall_->height};
  // iPad sizes are recomputed on every call instead of using the cache.
  if (isIPad()) return uikit::Size{getScreenWidth() / columns(), getScreenHeight() / columns()};
  return *cellSizeSmall_;
}

std::optional<uikit::EdgeInsets> WallpapesCollectionView::insetForSectionAtIndex(
    uikit::CollectionView&, uikit::CollectionViewFlowLayout&, long) {
  return uikit::EdgeInsets{0, 0, 0, 0};
}

std::optional<double> WallpapesCollectionView::minimumLineSpacingForSectionAtIndex(
    uikit::CollectionView&, uikit::CollectionViewFlowLayout&, long) {
  return 0.0;
}

void WallpapesCollectionView::boundsSizeDidChange(uikit::Size oldSize) {
  uikit::CollectionView::boundsSizeDidChange(oldSize);
  const double width = bounds().size.width;
  // A new width (rotation) keeps the page on screen; the old offset read at the new width names another row.
  if (isBig_ && oldSize.width > 0 && width > 0 && width != oldSize.width) {
    // With offset 750 at an old width of 375, the page is 2. At a new width of 812 the offset
    // becomes 1624.
    const double page = std::round(contentOffset().x / oldSize.width);
    setContentOffset(uikit::Point{page * width, contentOffset().y}, false);
  }
}

void WallpapesCollectionView::scrollViewDidScroll(uikit::ScrollView&) {
  if (!isBig_) return;
  double x = contentOffset().x;
  // A falling offset is recorded as "up" and a rising one as "down" in the shared scroll
  // direction. An unchanged offset keeps the previous value.
  if (x < lastContentOffset_)
    BasicWallpapperViewController::setScrollDirection(BasicWallpapperViewController::ScrollDirection::up);
  else if (x > lastContentOffset_)
    BasicWallpapperViewController::setScrollDirection(BasicWallpapperViewController::ScrollDirection::down);
  lastContentOffset_ = x;
}

void WallpapesCollectionView::scrollViewDidEndDecelerating(uikit::ScrollView&) {
  auto cell = returnVisibleCell();
  auto record = returnVisibleRecord();
  // Only a page that comes to rest on a cell holding an ad view re-sends updateModelStart.
  if (cell && cell->viewWithTag(kNativeAdTag) && record) {
    if (auto delegate = collectionViewDelegate()) delegate->updateModelStart(record);
  }
}

}  // namespace tesvane
