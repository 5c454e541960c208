#include "browsing/WallpapesCollectionView.h"

#include <algorithm>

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
double gColumns = 0;

std::string newIdentifier() {
  foundation::DateFormatter formatter("HH:mm:ss.SSS");
  return "myCell+" + formatter.stringFromDate(foundation::Date::now());
}
}  // namespace

double WallpapesCollectionView::columns() {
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
  uikit::CollectionView::setPrefetchingEnabled(false);
  foundation::DispatchQueue::main().asyncAfter(1.0, [weak] {
    auto self = weak.lock();
    // An owner that switched prefetching off after us keeps it off.
    if (self && !self->prefetchOffByOwner_) self->uikit::CollectionView::setPrefetchingEnabled(true);
  });
  if (hasNotchScreen()) setContentInset(uikit::EdgeInsets{topInsetIphX_, 0, bottomInsetIphX_, 0});
  adsStepInCell_ = getRemoteConfigValueWithKey(FirRemoteConfig::Keys::ads_native_step,
                                               FirRemoteConfig::DefaultStates::ads_native_step, true);
  if (adsStepInCell_ <= 0) adsStepInCell_ = FirRemoteConfig::DefaultStates::ads_native_step;
  loadImageNotification_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
      kImageLoadNotification, foundation::ObjectFilter::any(), foundation::NotificationCenter::Queue::Main,
      [weak](const foundation::Notification&) {
        // The native-ad repositioning it triggers never runs while ad cells are off.
        (void)weak;
      });
}

void WallpapesCollectionView::setPrefetchingEnabled(bool enabled) {
  prefetchOffByOwner_ = !enabled;
  uikit::CollectionView::setPrefetchingEnabled(enabled);
}

std::vector<std::shared_ptr<uikit::CollectionViewCell>> WallpapesCollectionView::visibleCellsAscending()
    const {
  auto cells = visibleCells();
  std::vector<std::pair<long, std::shared_ptr<uikit::CollectionViewCell>>> rows;
  for (const auto& cell : cells) {
    auto path = indexPathForCell(cell);
    rows.emplace_back(path ? path->row : -1, cell);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  cells.clear();
  for (auto& row : rows) cells.push_back(std::move(row.second));
  return cells;
}

void WallpapesCollectionView::updateArray(const std::shared_ptr<WallpaperRecords>& records) {
  array_.reset();
  if (!records) return;
  array_ = std::make_shared<WallpaperRecords>(*records);
  reloadData();
}

void WallpapesCollectionView::updateScroll() {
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
  long a = ((idx % count) + count) % count;
  if (!kaltoNoProNoBig()) return a;
  return a - a / (adsStepInCell_ + 1);
}

long WallpapesCollectionView::getIDXWAWithIdx(long idx) const {
  if (!array_ || array_->empty()) return 0;
  long count = static_cast<long>(array_->size());
  long a = ((idx % count) + count) % count;
  if (!kaltoNoProNoBig() || adsStepInCell_ < 2) return a;
  return a + a / (adsStepInCell_ - 1) - 1;
}

bool WallpapesCollectionView::targetCellForAdWithIdx(long i) const {
  long s = adsStepInCell_;
  if (i < 1 || s <= 0) return false;
  if (i <= s + 3) return i % s == 0;
  return (i - i / s + 1) % s == 0;
}

void WallpapesCollectionView::addGesturesRecognaizers() {
  // Twice would fire every tap twice.
  if (gesturesAdded_) return;
  gesturesAdded_ = true;
  std::weak_ptr<WallpapesCollectionView> weak =
      std::static_pointer_cast<WallpapesCollectionView>(shared_from_this());
  addGestureRecognizer(std::make_shared<UIShortTapGestureRecognizer>(weak, [weak](uikit::GestureRecognizer&) {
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
  refresh_->endRefreshing();
  if (auto delegate = collectionViewDelegate()) delegate->refreshCollectionView();
}

std::vector<std::shared_ptr<uikit::View>> WallpapesCollectionView::subviewsForDump() const {
  auto views = uikit::CollectionView::subviewsForDump();
  if (!refresh_->isRefreshing()) std::erase(views, std::static_pointer_cast<uikit::View>(refresh_));
  return views;
}

void WallpapesCollectionView::tapFunction() {
  if (!isBig_ || isAdOnScreenWithNeedNotify(true)) return;
  if (auto delegate = collectionViewDelegate()) delegate->tapOnWallpaperScrollView();
}

void WallpapesCollectionView::successPlayLiveWallpaperWithCell(
    const std::shared_ptr<NewWallpapersCollectionViewCell>& cell) {
  if (!std::dynamic_pointer_cast<NewLiveWallpapersCollectionViewCell>(cell)) return;
  auto visible = returnVisibleCell();
  if (!visible || !cell->imagePath() || !cell->modelObject() || cell->modelObject()->objectId().empty())
    return;
  const std::string& objectId = cell->modelObject()->objectId();
  if (objectId == lastShowedObjectId_) return;
  std::string state = cell->videoPath() ? "played" : (cell->isError() ? "stuck" : "loading");
  if (state == "loading" || cell == visible) {
    lastShowedObjectId_ = objectId;
    Logger::wallpaperShown(cell->modelObject(), state);
  }
}

long WallpapesCollectionView::numberOfItemsInSection(uikit::CollectionView&, long section) {
  if (section != 0 || !array_) return 0;
  if (!isBig_) return static_cast<long>(array_->size());
  return isIPad() ? kPadLoopItems : kPhoneLoopItems;
}

std::shared_ptr<uikit::CollectionViewCell> WallpapesCollectionView::cellForItemAtIndexPath(
    uikit::CollectionView& collectionView, const uikit::IndexPath& indexPath) {
  if (!array_ || array_->empty())
    return collectionView.dequeueReusableCellWithReuseIdentifier(identifier_, indexPath);
  const auto& record = (*array_)[static_cast<std::size_t>(getFullIdxWithIdx(indexPath.row))];
  bool live = record && record->isLive();
  auto cell = std::static_pointer_cast<NewWallpapersCollectionViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier(live ? liveIdentifier() : identifier_,
                                                            indexPath));
  // The page is laid out from its bounds, which the list would only give it after this call.
  if (auto attributes = collectionView.layoutAttributesForItemAtIndexPath(indexPath))
    cell->setFrame(attributes->frame);
  cell->progress()->setAlpha(0);
  cell->image()->transitionOptions().transitionId.clear();
  cell->setDelegate(std::static_pointer_cast<WallpapesCollectionView>(shared_from_this()));
  cell->loadFromModel(record, indexPath, static_cast<long>(array_->size()), isBig_);
  if (auto delegate = collectionViewDelegate()) delegate->updateModelStart(record);
  return cell;
}

void WallpapesCollectionView::didSelectItemAtIndexPath(uikit::CollectionView&,
                                                       const uikit::IndexPath& indexPath) {
  if (completion_) completion_(indexPath);
}

void WallpapesCollectionView::didEndDisplayingCell(uikit::CollectionView&,
                                                   const std::shared_ptr<uikit::CollectionViewCell>& cell,
                                                   const uikit::IndexPath&) {
  if (auto record = returnVisibleRecord()) {
    if (auto delegate = collectionViewDelegate()) delegate->updateModel(record);
  }
  auto self = std::static_pointer_cast<uikit::View>(shared_from_this());
  if (auto alert = std::dynamic_pointer_cast<InternetAlertViewController>(parentViewController(self)))
    alert->checkInternetStatus();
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

std::optional<uikit::Size> WallpapesCollectionView::sizeForItemAtIndexPath(uikit::CollectionView&,
                                                                           uikit::CollectionViewFlowLayout&,
                                                                           const uikit::IndexPath&) {
  if (isBig_) return frame().size;
  if (!cellSizeSmall_) cellSizeSmall_ = uikit::Size{screenWidth() / columns(), screenHeight() / columns()};
  if (isScreenWidth320()) return uikit::Size{107, cellSizeSmall_->height};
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

void WallpapesCollectionView::scrollViewDidScroll(uikit::ScrollView&) {
  if (!isBig_) return;
  double x = contentOffset().x;
  if (x < lastContentOffset_)
    BasicWallpapperViewController::setScrollDirection(BasicWallpapperViewController::ScrollDirection::up);
  else if (x > lastContentOffset_)
    BasicWallpapperViewController::setScrollDirection(BasicWallpapperViewController::ScrollDirection::down);
  lastContentOffset_ = x;
}

void WallpapesCollectionView::scrollViewDidEndDecelerating(uikit::ScrollView&) {
  auto cell = returnVisibleCell();
  auto record = returnVisibleRecord();
  if (cell && cell->viewWithTag(kNativeAdTag) && record) {
    if (auto delegate = collectionViewDelegate()) delegate->updateModelStart(record);
  }
}

}  // namespace tesvane
