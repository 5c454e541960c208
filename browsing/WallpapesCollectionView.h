#pragma once
#include <memory>
#include <optional>

#include "catalogue/WallpaperRecord.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDataSource.h"

namespace tesvane {

// The list of a home screen: one cell a record, full-screen pages in the big layout. Its cells name the
// record they show until the wallpaper cells take their place.
class WallpapesCollectionView : public uikit::CollectionView, public uikit::CollectionViewDataSource {
 public:
  explicit WallpapesCollectionView(const uikit::Rect& frame = uikit::Rect());
  std::string className() const override { return "WallpapesCollectionView"; }

  const std::shared_ptr<WallpaperRecords>& array() const { return array_; }
  bool isBig() const { return isBig_; }
  void setIsBig(bool big) { isBig_ = big; }
  bool needShowAd() const { return needShowAd_; }
  void setNeedShowAd(bool show) { needShowAd_ = show; }

  // Replaces the shown list with a copy of `records` (the catalogue refills its own arrays in place); none
  // only clears.
  void updateArray(const std::shared_ptr<WallpaperRecords>& records);
  void updateScroll();
  WallpaperRecordPtr returnVisiblePFObject() const;
  std::optional<long> firstVisibleRow() const;
  bool isAdOnScreenWithNeedNotify(bool notify) const;

  long numberOfItemsInSection(uikit::CollectionView& collectionView, long section) override;
  std::shared_ptr<uikit::CollectionViewCell> cellForItemAtIndexPath(
      uikit::CollectionView& collectionView, const uikit::IndexPath& indexPath) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<WallpaperRecords> array_;
  bool isBig_ = true;
  bool needShowAd_ = false;
  bool sourceSet_ = false;
};

}  // namespace tesvane
