/*
 * Declares the wallpaper cell, its live subclass, the title-badge stack, a live view that tracks
 * its own playback, and the output interface that hears when a live wallpaper has been assembled
 * on a visible cell. The live subclass works through the protected videoPath_, isError_,
 * photoView_ and videoProgress_, while the base cell keeps its download, overlay and badge state
 * private. Two shared constants tag the secret cover and name the notification posted when a
 * page's image or Live Photo is ready.
 */
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/LivePhotoView.h"
#include "platform/photos/LivePhotoViewDelegate.h"
#include "platform/uikit/CircularProgressView.h"
#include "platform/uikit/CollectionViewCell.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/IndexPath.h"

namespace tesvane {

class NewWallpapersCollectionViewCell;
class SecretWallpaperView;

// Implemented by the cell's delegate; tryToCreateLive calls it once Live Photo assembly has
// finished, successful or not, for a visible cell.
class INewWallpapersCollectionViewCellOutput {
 public:
  virtual ~INewWallpapersCollectionViewCellOutput() = default;
  virtual void successPlayLiveWallpaperWithCell(
      const std::shared_ptr<NewWallpapersCollectionViewCell>& cell) = 0;
};

// The badges of a record's titles, stacked top to bottom in the cell's corner.
class TitlesStack : public uikit::View {
 public:
  explicit TitlesStack(const uikit::Rect& frame = uikit::Rect());
  ~TitlesStack() override;
  std::string className() const override { return "TitlesStack"; }
  void loadTitlesWithModel(const WallpaperRecordPtr& record);
  void placeTitleImagesWithUrls(const std::vector<std::string>& urls);

  // Badge size in points; the gap between badges is the offset set in the constructor.
  double width = 40;
  double height = 34;
  double offset;
  // Used as both the x and the y of the stack's origin.
  double x = 29;
};

// The live view of a page; whether it plays is its own state, so one stuck view never blocks the others.
class CustomPHLivePhoto : public photos::LivePhotoView, public photos::LivePhotoViewDelegate {
 public:
  explicit CustomPHLivePhoto(const uikit::Rect& frame = uikit::Rect()) : photos::LivePhotoView(frame) {}
  std::string className() const override { return "CustomPHLivePhoto"; }
  void play();
  bool isPlaying() const { return isPlaying_; }
  void stop();
  void didMoveToSuperview() override;
  void livePhotoViewWillBeginPlaybackWithStyle(photos::LivePhotoView&,
                                               photos::LivePhotoViewPlaybackStyle) override {
    isPlaying_ = true;
  }
  void livePhotoViewDidEndPlaybackWithStyle(photos::LivePhotoView&,
                                            photos::LivePhotoViewPlaybackStyle) override {
    isPlaying_ = false;
  }

 private:
  // Set by the playback-begin callback and cleared by the playback-end callback and by stop.
  bool isPlaying_ = false;
};

// viewWithTag finds the secret cover by this tag, so no other subview of the cell may use it.
inline constexpr int kSecretOverlayTag = 999;
// Posted with the record's id as its value when the id is known, and without a value otherwise.
inline constexpr const char* kImageLoadNotification = "kImageLoadNotification";

// One wallpaper of the list: the device image with its download ring, title badges and the secret overlay.
class NewWallpapersCollectionViewCell : public uikit::CollectionViewCell {
 public:
  explicit NewWallpapersCollectionViewCell(const uikit::Rect& frame = uikit::Rect());
  std::string className() const override { return "NewWallpapersCollectionViewCell"; }

  void load(bool isBig);
  void addProgress();
  virtual void loadFromModel(const WallpaperRecordPtr& record, const uikit::IndexPath& indexPath,
                             long maxArrayCount, bool isBig);
  void addTitlesWithModel(const WallpaperRecordPtr& record);
  void notifyViewControllerWithObjectId(const std::optional<std::string>& objectId);
  void updateImagePathWithModel(const WallpaperRecordPtr& record);
  void tryToCreateLive();
  void layoutSubviews() override;
  std::vector<std::string> dumpExtras() const override;
  const std::shared_ptr<CustomPHLivePhoto>& photoView() const { return photoView_; }
  const std::shared_ptr<uikit::CircularProgressView>& videoProgress() const { return videoProgress_; }

  // Held weakly, so the cell never keeps its delegate alive; this returns null once the delegate
  // is gone.
  std::shared_ptr<INewWallpapersCollectionViewCellOutput> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<INewWallpapersCollectionViewCellOutput>& d) { delegate_ = d; }
  const std::shared_ptr<uikit::ImageView>& image() const { return image_; }
  const std::shared_ptr<uikit::CircularProgressView>& progress() const { return progress_; }
  const std::optional<std::string>& imagePath() const { return imagePath_; }
  const std::optional<std::string>& videoPath() const { return videoPath_; }
  const std::string& websiteImageUrl() const { return websiteImageUrl_; }
  const WallpaperRecordPtr& modelObject() const { return modelObject_; }
  std::shared_ptr<TitlesStack> stackTitles() const { return stackTitles_; }
  std::shared_ptr<uikit::View> secretOverlay() { return viewWithTag(kSecretOverlayTag); }
  bool isError() const { return isError_; }
  bool isBig() const { return isBig_; }
  // Runs before every image-load notification the cell posts.
  void setReturnBlock(std::function<void()> block) { returnBlock_ = std::move(block); }

 protected:
  // Called at the end of every loadFromModel, whether or not the record has an address.
  virtual void didLoadRecord() {}
  std::optional<std::string> videoPath_;
  // Starts true and is cleared by the first load.
  bool isError_ = true;
  std::shared_ptr<CustomPHLivePhoto> photoView_;
  std::shared_ptr<uikit::CircularProgressView> videoProgress_;

 private:
  void showSecretOverlay(const WallpaperRecordPtr& record, bool isBig);
  static void fitIntoTile(SecretWallpaperView& cover);
  void startDownload(const std::string& address, const WallpaperRecordPtr& record, bool isBig);
  void clearRecordViews();

  std::weak_ptr<INewWallpapersCollectionViewCellOutput> delegate_;
  std::shared_ptr<uikit::ImageView> image_;
  std::shared_ptr<uikit::CircularProgressView> progress_;
  std::optional<std::string> imagePath_;
  std::string websiteImageUrl_;
  WallpaperRecordPtr modelObject_;
  std::function<void()> returnBlock_;
  // Width constraint of a big page's image, created once and reused.
  std::shared_ptr<uikit::LayoutConstraint> previosConstraint_;
  std::shared_ptr<TitlesStack> stackTitles_;
  bool isBig_ = false;
  // The address whose still is on its way; none once it has arrived or failed.
  std::optional<std::string> stillLoading_;
};

// A wallpaper with a video: a big page fetches the video shortly after showing and plays it as a Live Photo.
class NewLiveWallpapersCollectionViewCell : public NewWallpapersCollectionViewCell {
 public:
  explicit NewLiveWallpapersCollectionViewCell(const uikit::Rect& frame = uikit::Rect());
  std::string className() const override { return "NewLiveWallpapersCollectionViewCell"; }
  void loadFromModel(const WallpaperRecordPtr& record, const uikit::IndexPath& indexPath, long maxArrayCount,
                     bool isBig) override;
  void liveImageLoad();
  void imageLoadWithModel(const WallpaperRecordPtr& record);
  void addLivePhotoOnScreenWithIsBig(bool isBig);
  // Shared by every live page: video requests leave the main thread.
  static const std::shared_ptr<foundation::DispatchQueue>& concurrentQueue();
  const std::shared_ptr<uikit::ImageView>& liveMiniImageView() const { return liveMiniImageView_; }

 private:
  // The 24-point live badge shown in the corner of grid tiles.
  std::shared_ptr<uikit::ImageView> liveMiniImageView_;
};

}  // namespace tesvane
