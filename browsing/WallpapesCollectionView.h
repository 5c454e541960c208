#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browsing/NewWallpapersCollectionViewCell.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "platform/uikit/CollectionViewDelegate.h"
#include "platform/uikit/RefreshControl.h"

namespace uikit {
class GestureRecognizer;
}

namespace tesvane {

// What the owner of a wallpaper list hears; every call optional.
class WallpapperCollectionViewDelegate {
 public:
  virtual ~WallpapperCollectionViewDelegate() = default;
  virtual void updateModel(const WallpaperRecordPtr&) {}
  virtual void refreshCollectionView() {}
  virtual void tapOnWallpaperScrollView() {}
  virtual void adClose() {}
  virtual void updateModelStart(const WallpaperRecordPtr&) {}
  virtual void forcePlayLiveWallpaper() {}
};

// The list of a home screen: full-screen pages that loop past the end (big), or a grid of tiles.
class WallpapesCollectionView : public uikit::CollectionView,
                                public uikit::CollectionViewDataSource,
                                public uikit::CollectionViewDelegateFlowLayout,
                                public INewWallpapersCollectionViewCellOutput {
 public:
  static constexpr long kPhoneLoopItems = 20000;
  static constexpr long kPadLoopItems = 10000;
  static constexpr int kNativeAdTag = 432;

  explicit WallpapesCollectionView(const uikit::Rect& frame = uikit::Rect());
  ~WallpapesCollectionView() override;
  std::string className() const override { return "WallpapesCollectionView"; }
  // Setup that needs the view owned by a shared pointer (the owner calls it once after creating).
  void awakeFromNib() override;

  const std::shared_ptr<WallpaperRecords>& array() const { return array_; }
  void setArray(const std::shared_ptr<WallpaperRecords>& records) { array_ = records; }
  bool isBig() const { return isBig_; }
  void setIsBig(bool big) { isBig_ = big; }
  bool needShowAd() const { return needShowAd_; }
  void setNeedShowAd(bool show) { needShowAd_ = show; }
  std::shared_ptr<WallpapperCollectionViewDelegate> collectionViewDelegate() const {
    return collectionViewDelegate_.lock();
  }
  void setCollectionViewDelegate(const std::weak_ptr<WallpapperCollectionViewDelegate>& d) {
    collectionViewDelegate_ = d;
  }
  void setCompletion(std::function<void(const uikit::IndexPath&)> completion) {
    completion_ = std::move(completion);
  }
  const std::string& identifier() const { return identifier_; }
  std::string liveIdentifier() const { return identifier_ + "live"; }
  const std::string& lastShowedObjectId() const { return lastShowedObjectId_; }
  static double columns();
  static void setColumns(double columns);

  // Replaces the shown list with a copy of `records` (the catalogue refills its own arrays in place); none
  // only clears.
  void updateArray(const std::shared_ptr<WallpaperRecords>& records);
  void updateScroll();
  void scrollToUp();
  WallpaperRecordPtr returnVisibleRecord();
  WallpaperRecordPtr returnVisiblePFObject() { return returnVisibleRecord(); }
  std::shared_ptr<NewWallpapersCollectionViewCell> returnVisibleCell() const;
  std::shared_ptr<uikit::Image> returnVisibleImage() const;
  std::optional<long> firstVisibleRow() const;
  bool isAdOnScreenWithNeedNotify(bool notify = true);
  void updateCell();
  long getFullIdxWithIdx(long idx) const;
  long getIDXWAWithIdx(long idx) const;
  bool targetCellForAdWithIdx(long idx) const;
  static bool kaltoNoProNoBig() { return false; }
  long adsStepInCell() const { return adsStepInCell_; }
  void setAdsStepInCell(long step) { adsStepInCell_ = step > 0 ? step : 4; }
  // The short tap and the force press of the pages (the pager adds them when it loads).
  void addGesturesRecognaizers();
  void tapFunction();
  void forceTouchHandler(uikit::GestureRecognizer& recognizer);
  // A pull ends at once and asks the owner to refresh; the spinner never stays.
  void refresh(uikit::Control& sender);
  const std::shared_ptr<uikit::RefreshControl>& refreshControlView() const { return refresh_; }
  bool needRefresh() const { return needRefresh_; }
  // Read when the view wakes (before the first `updateScroll`).
  void setNeedRefresh(bool need) { needRefresh_ = need; }
  bool dropRefresh() const { return dropRefresh_; }
  void setDropRefresh(bool drop) { dropRefresh_ = drop; }
  // An owner's switch-off outlives the delayed switch-on of the first second.
  void setPrefetchingEnabled(bool enabled);

  void successPlayLiveWallpaperWithCell(
      const std::shared_ptr<NewWallpapersCollectionViewCell>& cell) override;

  long numberOfItemsInSection(uikit::CollectionView& collectionView, long section) override;
  std::shared_ptr<uikit::CollectionViewCell> cellForItemAtIndexPath(
      uikit::CollectionView& collectionView, const uikit::IndexPath& indexPath) override;
  void didSelectItemAtIndexPath(uikit::CollectionView&, const uikit::IndexPath& indexPath) override;
  void didEndDisplayingCell(uikit::CollectionView&, const std::shared_ptr<uikit::CollectionViewCell>& cell,
                            const uikit::IndexPath&) override;
  std::optional<uikit::Size> sizeForItemAtIndexPath(uikit::CollectionView&, uikit::CollectionViewFlowLayout&,
                                                    const uikit::IndexPath& indexPath) override;
  std::optional<uikit::EdgeInsets> insetForSectionAtIndex(uikit::CollectionView&,
                                                          uikit::CollectionViewFlowLayout&, long) override;
  std::optional<double> minimumLineSpacingForSectionAtIndex(uikit::CollectionView&,
                                                            uikit::CollectionViewFlowLayout&, long) override;
  void scrollViewDidScroll(uikit::ScrollView&) override;
  void scrollViewDidEndDecelerating(uikit::ScrollView&) override;
  // An idle refresh control sits out of sight above the content.
  std::vector<std::shared_ptr<uikit::View>> subviewsForDump() const override;

 private:
  std::weak_ptr<WallpapperCollectionViewDelegate> collectionViewDelegate_;
  std::shared_ptr<uikit::RefreshControl> refresh_ = std::make_shared<uikit::RefreshControl>();
  std::shared_ptr<WallpaperRecords> array_;
  std::function<void(const uikit::IndexPath&)> completion_;
  std::string identifier_;
  std::string lastShowedObjectId_;
  foundation::ObserverToken loadImageNotification_;
  std::optional<uikit::Size> cellSizeSmall_;
  double lastContentOffset_ = 0;
  long adsStepInCell_ = 4;
  bool isBig_ = true;
  bool needShowAd_ = false;
  bool sourceSet_ = false;
  bool awoken_ = false;
  bool prefetchOffByOwner_ = false;
  bool needRefresh_ = true;
  bool dropRefresh_ = false;
  bool gesturesAdded_ = false;
  double topInsetIphX_ = 0;
  double bottomInsetIphX_ = 0;

  // Sorted by row: the platform's own order is not guaranteed.
  std::vector<std::shared_ptr<uikit::CollectionViewCell>> visibleCellsAscending() const;
};

}  // namespace tesvane
