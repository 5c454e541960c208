#include "browsing/WallpapesCollectionView.h"

#include <algorithm>

#include "platform/uikit/CollectionViewFlowLayout.h"
#include "platform/uikit/Label.h"

namespace tesvane {

namespace {
constexpr const char* kCellIdentifier = "WallpaperCell";
constexpr int kTitleTag = 31;
}  // namespace

WallpapesCollectionView::WallpapesCollectionView(const uikit::Rect& frame) : uikit::CollectionView(frame) {
  collectionViewLayout()->setScrollDirection(uikit::CollectionViewScrollDirection::horizontal);
  collectionViewLayout()->setMinimumLineSpacing(0);
  collectionViewLayout()->setMinimumInteritemSpacing(0);
  registerClass<uikit::CollectionViewCell>(kCellIdentifier);
  setAccessibilityIdentifier("wallpaperList");
}

void WallpapesCollectionView::updateArray(const std::shared_ptr<WallpaperRecords>& records) {
  array_.reset();
  if (!records) return;
  array_ = std::make_shared<WallpaperRecords>(*records);
  reloadData();
}

void WallpapesCollectionView::updateScroll() {
  if (isBig_) {
    setPagingEnabled(true);
    setDirectionalLockEnabled(true);
  }
  if (!sourceSet_) {
    sourceSet_ = true;
    auto self = std::static_pointer_cast<WallpapesCollectionView>(shared_from_this());
    setDataSource(self);
  }
}

WallpaperRecordPtr WallpapesCollectionView::returnVisiblePFObject() const {
  auto row = firstVisibleRow();
  if (!row || !array_ || *row < 0 || static_cast<std::size_t>(*row) >= array_->size()) return nullptr;
  return (*array_)[static_cast<std::size_t>(*row)];
}

std::optional<long> WallpapesCollectionView::firstVisibleRow() const {
  auto paths = indexPathsForVisibleItems();
  if (paths.empty()) return std::nullopt;
  long row = paths.front().row;
  for (const auto& p : paths) row = std::min<long>(row, p.row);
  return row;
}

bool WallpapesCollectionView::isAdOnScreenWithNeedNotify(bool) const {
  auto record = returnVisiblePFObject();
  return record && record->isLastSecretUnviewedWallpaper();
}

long WallpapesCollectionView::numberOfItemsInSection(uikit::CollectionView&, long section) {
  if (section != 0 || !array_) return 0;
  return static_cast<long>(array_->size());
}

std::shared_ptr<uikit::CollectionViewCell> WallpapesCollectionView::cellForItemAtIndexPath(
    uikit::CollectionView& collectionView, const uikit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath);
  auto content = cell->contentView();
  auto label = std::dynamic_pointer_cast<uikit::Label>(content->viewWithTag(kTitleTag));
  if (!label) {
    label = std::make_shared<uikit::Label>();
    label->setTag(kTitleTag);
    content->addSubview(label);
  }
  std::string text;
  if (array_ && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < array_->size()) {
    const auto& record = (*array_)[static_cast<std::size_t>(indexPath.row)];
    text = record ? record->className() + " " + record->objectId() : "";
  }
  label->setText(text);
  label->setFrame(uikit::Rect(0, 0, collectionViewLayout()->itemSize().width, 40));
  return cell;
}

void WallpapesCollectionView::layoutSubviews() {
  auto size = bounds().size;
  if (isBig_ && size.width > 0 && size.height > 0) collectionViewLayout()->setItemSize(size);
  uikit::CollectionView::layoutSubviews();
}

}  // namespace tesvane
