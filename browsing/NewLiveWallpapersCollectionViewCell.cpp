/*
 * The live variant of a wallpaper page. After the base cell has shown the still, a big page
 * schedules a video fetch half a second later, while a grid tile only gets a small live badge in
 * the corner of its image. The fetch goes ahead only if the record has a parseable video link, the
 * cache exists and the live view still shows the same address; it then asks the live wallpaper
 * cache for the file on a shared concurrent queue. Progress and the finished file come back on the
 * main thread. A found file becomes videoPath_, and tryToCreateLive pairs it with the cached
 * still.
 */
#include "browsing/NewWallpapersCollectionViewCell.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/LiveWallpaperCache.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Url.h"
#include "platform/uikit/Screen.h"
#include "viewkit/ControlStyles.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {
// Side of the video download ring, which is centred on the screen rather than on the cell.
constexpr double kVideoRingSide = 70;
// Seconds a big page waits before fetching its video; a cell that is gone or reused by then is
// caught by the weak pointer and the id check in imageLoadWithModel.
constexpr double kVideoFetchDelay = 0.5;
}  // namespace

NewLiveWallpapersCollectionViewCell::NewLiveWallpapersCollectionViewCell(const uikit::Rect& frame)
    : NewWallpapersCollectionViewCell(frame), liveMiniImageView_(std::make_shared<uikit::ImageView>()) {}

void NewLiveWallpapersCollectionViewCell::loadFromModel(const WallpaperRecordPtr& record,
                                                        const uikit::IndexPath& indexPath, long maxArrayCount,
                                                        bool isBig) {
  NewWallpapersCollectionViewCell::loadFromModel(record, indexPath, maxArrayCount, isBig);
  videoPath_.reset();
  addLivePhotoOnScreenWithIsBig(isBig);
  // Playback stops and the old Live Photo is dropped on every load, so a reused cell never shows
  // the previous record's video.
  photoView_->stop();
  photoView_->setLivePhoto(nullptr);
  auto address = DataParseSingleton::sharedManager()->imageUrlFromModel(record);
  // Set on every load, even without an address, so video callbacks started for the previous record
  // stop matching this id.
  photoView_->setStringId(address ? *address : std::string());
  if (!address) return;
  // The base ring restarts at zero without animation.
  progress()->setValue(0, false);
  if (isBig) {
    // Held weakly so the delayed block does not keep a scrolled-away cell alive.
    std::weak_ptr<NewLiveWallpapersCollectionViewCell> weak =
        std::static_pointer_cast<NewLiveWallpapersCollectionViewCell>(shared_from_this());
    foundation::DispatchQueue::main().asyncAfter(kVideoFetchDelay, [weak, record] {
      if (auto cell = weak.lock()) cell->imageLoadWithModel(record);
    });
    return;
  }
  // The badge is created and pinned only once per cell; later loads of the tile reuse it.
  if (!liveMiniImageView_->superview()) {
    liveMiniImageView_->setImage(uikit::Image::imageNamed("live.png"));
    image()->addSubview(liveMiniImageView_);
    liveMiniImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Pinned 5 points, times the device scale, in from the image's bottom and trailing edges, at a
    // fixed 24 by 24.
    layoutAttachBottom(liveMiniImageView_, image(), 5 * scaleFactor());
    layoutAttachTrailing(liveMiniImageView_, image(), 5 * scaleFactor());
    liveMiniImageView_->widthAnchor().constraintEqualToConstant(24)->setActive(true);
    liveMiniImageView_->heightAnchor().constraintEqualToConstant(24)->setActive(true);
    image()->layoutIfNeeded();
  }
}

const std::shared_ptr<foundation::DispatchQueue>& NewLiveWallpapersCollectionViewCell::concurrentQueue() {
  // A function-local static is initialised once, thread-safely, so every live cell shares this one
  // queue.
  static const auto queue = foundation::DispatchQueue::concurrent("queuename");
  return queue;
}

void NewLiveWallpapersCollectionViewCell::liveImageLoad() {
  // Retries the fetch for the record currently shown; without a record nothing happens.
  if (modelObject()) imageLoadWithModel(modelObject());
}

void NewLiveWallpapersCollectionViewCell::addLivePhotoOnScreenWithIsBig(bool isBig) {
  // Only big pages get the live view and the video ring, and only on the first call per cell.
  if (!isBig || photoView_->superview()) return;
  // Starting where its edges will pin it keeps the page's own layout from reading a zero-sized live view.
  photoView_->setFrame(image()->bounds());
  image()->addSubview(photoView_);
  photoView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  layoutAttachAllWithMargin(photoView_, 0);
  image()->setUserInteractionEnabled(true);
  videoProgress_ = std::make_shared<uikit::CircularProgressView>();
  applyProgressRingStyle(*videoProgress_);
  auto screen = uikit::Screen::mainScreen().bounds().size;
  // Centred on the screen: with a 390 by 844 screen the 70-point ring sits at x 160, y 387.
  videoProgress_->setFrame(uikit::Rect((screen.width - kVideoRingSide) / 2,
                                       (screen.height - kVideoRingSide) / 2, kVideoRingSide, kVideoRingSide));
  videoProgress_->setBarWidth(isIPad() ? 3.5 : 3.5 * scaleFactor());
  contentView()->addSubview(videoProgress_);
}

void NewLiveWallpapersCollectionViewCell::imageLoadWithModel(const WallpaperRecordPtr& record) {
  // Cleared before the guards, so even a fetch that stops early leaves no error flag from the
  // previous record.
  isError_ = false;
  auto address = DataParseSingleton::sharedManager()->imageUrlFromModel(record);
  if (!address) return;
  const std::string* video = record ? record->videoLink() : nullptr;
  if (!video) return;
  auto url = foundation::Url::parse(*video);
  if (!url) return;
  // The live view must still show this record's address; a delayed call from an earlier load stops
  // here.
  if (photoView_->stringId() != *address) return;
  auto cache = DataParseSingleton::sharedManager()->liveWallpaperCache();
  if (!cache) {
    foundation::print("live wallpaper " + record->objectId() + ": no video cache yet; still image only");
    return;
  }
  std::weak_ptr<NewLiveWallpapersCollectionViewCell> weak =
      std::static_pointer_cast<NewLiveWallpapersCollectionViewCell>(shared_from_this());
  // A copy of the address that each callback compares with the live view's id before touching the
  // cell.
  std::string shown = *address;
  // The cache may hold its caller on its lock: never the main thread.
  concurrentQueue()->async([cache, url, weak, shown] {
    cache->getFileFromUrl(
        url,
        [weak, shown](const foundation::Progress& progress) {
          double fraction = progress.fractionCompleted();
          foundation::DispatchQueue::main().async([weak, shown, fraction] {
            auto cell = weak.lock();
            if (!cell || cell->photoView_->stringId() != shown || !cell->videoProgress_) return;
            if (auto parent = cell->videoProgress_->superview())
              parent->bringSubviewToFront(cell->videoProgress_);
            // The ring hides once the fraction reaches exactly 1 and shows for any value below it.
            cell->videoProgress_->setAlpha(fraction == 1.0 ? 0 : 1);
            cell->videoProgress_->setValue(fraction, true);
          });
        },
        [weak, shown](const std::optional<foundation::Url>& file) {
          // Cell state changes on main only; a result for an earlier record is simply dropped.
          foundation::DispatchQueue::main().async([weak, shown, file] {
            auto cell = weak.lock();
            if (!cell || cell->photoView_->stringId() != shown) return;
            if (!file) return;
            cell->videoPath_ = file->path();
            cell->tryToCreateLive();
          });
        });
  });
}

}  // namespace tesvane
