/*
 * One wallpaper page or grid tile. loadFromModel resets the cell for a record, places the image
 * view through load, shows the secret cover and the title badges, and starts the still's download
 * unless the same address is already on its way. On big pages the download moves the ring; on the
 * main thread it then sets the still, records its cache path and posts the image notification.
 * tryToCreateLive joins the cached still with a downloaded video into a Live Photo, but waits
 * while the still is still loading and not yet on disk, so whichever file arrives last starts it.
 * Each asynchronous callback holds the cell weakly and drops results whose address or record the
 * cell no longer shows.
 */
#include "browsing/NewWallpapersCollectionViewCell.h"

#include <algorithm>

#include "browsing/SecretWallpaperView.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageManager.h"
#include "platform/imagecache/ImageViewBinding.h"
#include "platform/photos/LivePhoto.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Screen.h"
#include "viewkit/ControlStyles.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {
// The secret cover of a grid tile on an iPad.
constexpr double kTileCoverImageSide = 100;
// Side of the cover's play button on an iPad tile.
constexpr double kTileCoverButtonSide = 50;
}  // namespace

// The gap between stacked badges is 20 points times the device scale.
TitlesStack::TitlesStack(const uikit::Rect& frame) : uikit::View(frame), offset(20 * scaleFactor()) {}

TitlesStack::~TitlesStack() {
  // Badges of a page already gone need no picture; their requests would otherwise wait behind every new
  // page's image, one more each time the same badge shows.
  for (const auto& view : subviews()) {
    if (auto badge = std::dynamic_pointer_cast<uikit::ImageView>(view))
      imagecache::cancelCurrentImageLoad(badge);
  }
}

// Each title id of the record is looked up in the shared title list, and its url is kept if it is
// a string. Ids without a match, or whose url is not a string, add nothing. Badges follow the
// order of the record's ids: ids a and b, with only b's title carrying a url, give one badge.
void TitlesStack::loadTitlesWithModel(const WallpaperRecordPtr& record) {
  std::vector<std::string> urls;
  const auto ids = record ? record->stringsForField(WallpaperRecord::Field::titles) : std::nullopt;
  auto titles = DataParseSingleton::sharedManager()->wallpaperTitles();
  if (ids && titles) {
    for (const auto& id : *ids) {
      for (const auto& title : *titles) {
        if (!title || title->objectId() != id) continue;
        const auto url = title->objectForKey("url");
        if (url && url->ifString()) urls.push_back(url->string());
        break;
      }
    }
  }
  placeTitleImagesWithUrls(urls);
}

// Badges stack downward, each one height plus offset below the last. At a scale of 1 and two urls,
// y ends at 108 and the stack is 142 tall at origin (29, 29). With no urls it is still one badge
// height tall.
void TitlesStack::placeTitleImagesWithUrls(const std::vector<std::string>& urls) {
  double y = 0;
  for (const auto& url : urls) {
    auto badge = std::make_shared<uikit::ImageView>(uikit::Rect(0, y, width, height));
    addSubview(badge);
    imagecache::setImageWithURL(badge, url);
    y += height + offset;
  }
  setFrame(uikit::Rect(x, x, width, y + height));
}

NewWallpapersCollectionViewCell::NewWallpapersCollectionViewCell(const uikit::Rect& frame)
    : uikit::CollectionViewCell(frame),
      image_(std::make_shared<uikit::ImageView>()),
      progress_(std::make_shared<uikit::CircularProgressView>()) {
  photoView_ = std::make_shared<CustomPHLivePhoto>();
}

void NewWallpapersCollectionViewCell::addProgress() {
  // The ring is added and styled only once per cell.
  if (progress_->superview()) return;
  contentView()->addSubview(progress_);
  applyProgressRingStyle(*progress_);
}

void NewWallpapersCollectionViewCell::load(bool isBig) {
  isBig_ = isBig;
  // Taken out on every load. It is added back only when the cell has a non-zero size, so a cell
  // laid out at zero size keeps no image view.
  image_->removeFromSuperview();
  image_->setContentMode(uikit::ContentMode::scaleAspectFill);
  auto cellBounds = bounds();
  if (cellBounds.size.width > 0 && cellBounds.size.height > 0) {
    image_->setFrame(cellBounds);
    image_->setClipsToBounds(true);
    image_->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(image_);
    if (isBig) {
      layoutToScreenSize(image_);
      double width = uikit::Screen::mainScreen().bounds().size.width;
      // The width constraint is made once and afterwards only its constant changes, so repeated
      // loads never stack width constraints.
      if (!previosConstraint_) {
        previosConstraint_ = image_->widthAnchor().constraintEqualToConstant(width);
        previosConstraint_->setActive(true);
      } else {
        previosConstraint_->setConstant(width);
      }
    } else {
      // Tiles get a 3.5-point inset and 5-point rounded corners instead of the screen-sized page
      // layout.
      layoutAttachAllWithMargin(image_, 3.5);
      image_->layer()->setCornerRadius(5);
      image_->setClipsToBounds(true);
    }
  }
  // Transition modifiers are set only when the ring is first added on a big page; tiles never get
  // them.
  if (isBig && !progress_->superview()) {
    addProgress();
    // The ring and its parts fade and shrink away in screen transitions.
    const std::vector<uikit::TransitionModifier> away{uikit::TransitionModifier::fade(),
                                                      uikit::TransitionModifier::scale(0)};
    progress_->transitionOptions().modifiers = away;
    for (const auto& part : progress_->subviews()) part->transitionOptions().modifiers = away;
  }
  // Raised on every load so the image view, which was just re-added, does not cover them.
  contentView()->bringSubviewToFront(progress_);
  contentView()->bringSubviewToFront(photoView_);
  // The ring shows again at zero without animation until download progress moves it.
  progress_->setAlpha(1);
  progress_->setValue(0, false);
  setNeedsLayout();
}

void NewWallpapersCollectionViewCell::clearRecordViews() {
  // Badges and secret cover are removed for a record without an address.
  if (stackTitles_) stackTitles_->removeFromSuperview();
  stackTitles_.reset();
  if (auto overlay = viewWithTag(kSecretOverlayTag)) overlay->removeFromSuperview();
}

void NewWallpapersCollectionViewCell::loadFromModel(const WallpaperRecordPtr& record, const uikit::IndexPath&,
                                                    long, bool isBig) {
  // Every path and flag of the previous record is cleared before anything else runs.
  isError_ = false;
  imagePath_.reset();
  videoPath_.reset();
  modelObject_ = record;
  auto address = DataParseSingleton::sharedManager()->imageUrlFromModel(record);
  // Given the same wallpaper again (each reload of the list hands every page out anew), the page keeps the
  // still it is downloading: cancelled and started over at every reload, a still slower than the reloads
  // would never arrive.
  const bool keepDownload = address && stillLoading_ == *address;
  if (!keepDownload) {
    // Any image load tied to this cell is cancelled because a different address, or none, now
    // takes its place.
    imagecache::ImageManager::sharedManager().cancelLoadBoundTo(this);
    stillLoading_.reset();
  }
  load(isBig);
  if (!address) {
    // Nothing of the previous record may stay on a reused cell.
    image_->setStringId("");
    image_->setImage(DataParseSingleton::sharedManager()->getLoadScreenImage());
    websiteImageUrl_.clear();
    clearRecordViews();
    didLoadRecord();
    return;
  }
  websiteImageUrl_ = *address;
  // The record's id tags the image for screen transitions, and modifiers left over from earlier
  // use are cleared.
  image_->transitionOptions().transitionId = record->objectId();
  image_->transitionOptions().modifiers.clear();
  image_->setOpaque(true);
  showSecretOverlay(record, isBig);
  // The loading placeholder stays until the still arrives.
  image_->setImage(DataParseSingleton::sharedManager()->getLoadScreenImage());
  // This id is what every download callback compares against to tell whether its result still
  // belongs here.
  image_->setStringId(*address);
  addTitlesWithModel(record);
  // A kept download carries on, and its callbacks still match because the id is the same address.
  if (!keepDownload) startDownload(*address, record, isBig);
  didLoadRecord();
}

void NewWallpapersCollectionViewCell::startDownload(const std::string& address,
                                                    const WallpaperRecordPtr& record, bool isBig) {
  // Without a cache key nothing is downloaded and stillLoading_ stays empty, so tryToCreateLive
  // will not wait for a still.
  if (!imagecache::ImageCache::cacheKeyForURL(address)) return;
  stillLoading_ = address;
  auto self = std::static_pointer_cast<NewWallpapersCollectionViewCell>(shared_from_this());
  std::weak_ptr<NewWallpapersCollectionViewCell> weak = self;
  imagecache::LoadOptions options;
  options.highPriority = true;
  imagecache::ImageManager::sharedManager().loadImageWithURL(
      address, self, options,
      [weak, isBig, address](std::int64_t received, std::int64_t expected) {
        // Tiles show no download progress, and nothing is shown before the first byte.
        if (!isBig || received < 1) return;
        foundation::DispatchQueue::main().async([weak, received, expected, address] {
          auto cell = weak.lock();
          if (!cell || cell->image_->stringId() != address) return;
          cell->progress_->setAlpha(1);
          // An unknown size keeps the ring moving without claiming a fraction.
          double value = expected > 0 ? std::min(1.0, double(received) / double(expected)) : 0.0;
          cell->progress_->setValue(value, true);
        });
      },
      [weak, isBig, address, record](std::shared_ptr<uikit::Image> image, std::optional<foundation::Error>,
                                     imagecache::ImageCacheType, const std::string&) {
        auto cell = weak.lock();
        if (!cell || cell->image_->stringId() != address) return;
        // Cleared for a failed download too, so a later load of the same address starts afresh
        // instead of waiting on a download that has ended.
        if (cell->stillLoading_ == address) cell->stillLoading_.reset();
        foundation::DispatchQueue::main().async([weak, isBig, address, record, image] {
          auto cell = weak.lock();
          if (!cell || cell->image_->stringId() != address) return;
          // Without an image the placeholder and the ring stay as they are.
          if (image) {
            cell->image_->setImage(image);
            cell->updateImagePathWithModel(record);
            // Only big pages post the image notification for a still.
            if (isBig) cell->notifyViewControllerWithObjectId(record->objectId());
            cell->progress_->setAlpha(0);
          }
          // A video that came first waited for the still; without a still the attempt tells the failure.
          if (cell->videoPath_) cell->tryToCreateLive();
        });
      });
}

// A grid tile has room for the picture and the button only; on an iPad both get tile-sized.
void NewWallpapersCollectionViewCell::fitIntoTile(SecretWallpaperView& cover) {
  // Tiles drop both labels on every device; sizing changes follow only on an iPad.
  if (auto label = cover.bottomLAbel()) label->removeFromSuperview();
  if (auto label = cover.topLabel()) label->removeFromSuperview();
  if (!isIPad()) return;
  std::vector<std::shared_ptr<uikit::LayoutConstraint>> sizes;
  if (auto picture = cover.image()) {
    // Centred at its own size instead of filling the cover.
    std::vector<std::shared_ptr<uikit::LayoutConstraint>> edges;
    // A constraint linking the picture and the cover may live in either view's list, so both lists
    // are searched.
    for (const auto& holder : {cover.constraints(), picture->constraints()}) {
      for (const auto& c : holder) {
        const bool toCover = c->secondItem().get() == &cover || c->firstItem().get() == &cover;
        if ((c->firstItem() == picture || c->secondItem() == picture) && toCover) edges.push_back(c);
      }
    }
    uikit::LayoutConstraint::deactivateConstraints(edges);
    sizes.push_back(picture->widthAnchor().constraintEqualToConstant(kTileCoverImageSide));
    sizes.push_back(picture->heightAnchor().constraintEqualToConstant(kTileCoverImageSide));
    // The picture becomes 100 by 100, centred in the cover, in place of the deactivated edge
    // constraints.
    sizes.push_back(picture->centerXAnchor().constraintEqualToAnchor(cover.centerXAnchor()));
    sizes.push_back(picture->centerYAnchor().constraintEqualToAnchor(cover.centerYAnchor()));
  }
  if (auto play = cover.button()) {
    sizes.push_back(play->widthAnchor().constraintEqualToConstant(kTileCoverButtonSide));
    sizes.push_back(play->heightAnchor().constraintEqualToConstant(kTileCoverButtonSide));
  }
  uikit::LayoutConstraint::activateConstraints(sizes);
}

void NewWallpapersCollectionViewCell::showSecretOverlay(const WallpaperRecordPtr& record, bool isBig) {
  auto data = DataParseSingleton::sharedManager();
  auto last = data->lastSecretWallpaper();
  // Shown only for a secret record that is the last secret wallpaper, matched by a non-empty id,
  // and not yet marked as shown; in every other case any existing cover is removed.
  bool show = record && record->isSecretWallpaper() && last && !last->objectId().empty() &&
              !data->isWallpapersShowed(record->objectId()) && record->objectId() == last->objectId();
  auto overlay = viewWithTag(kSecretOverlayTag);
  if (!show) {
    if (overlay) overlay->removeFromSuperview();
    return;
  }
  if (!overlay) {
    // The cover starts at screen size and is then pinned to the cell's edges, so it fits both
    // pages and tiles.
    auto cover = SecretWallpaperView::create(uikit::Screen::mainScreen().bounds());
    cover->setAccessibilityIdentifier(isBig ? "secretOverlay" : "secretOverlaySmall");
    if (!isBig) fitIntoTile(*cover);
    overlay = cover;
    addSubview(overlay);
    overlay->setTranslatesAutoresizingMaskIntoConstraints(false);
    layoutAttachAllWithMargin(overlay, 0);
    // It copies the image's corner radius and clipping, so a tile's 5-point corners match.
    overlay->layer()->setCornerRadius(image_->layer()->cornerRadius());
    overlay->setClipsToBounds(image_->clipsToBounds());
    overlay->setNeedsLayout();
    overlay->transitionOptions().transitionId = "secret";
    overlay->transitionOptions().isEnabled = true;
  }
  overlay->layoutIfNeeded();
  overlay->setAlpha(1);
  // The tag is set on every pass so that viewWithTag finds this cover on the next load and reuses
  // it.
  overlay->setTag(kSecretOverlayTag);
  bringSubviewToFront(overlay);
}

void NewWallpapersCollectionViewCell::addTitlesWithModel(const WallpaperRecordPtr& record) {
  // The old stack always goes; a new one is made only when the record has a titles field.
  if (stackTitles_) stackTitles_->removeFromSuperview();
  stackTitles_.reset();
  if (!record || !record->has(WallpaperRecord::Field::titles)) return;
  stackTitles_ = std::make_shared<TitlesStack>();
  addSubview(stackTitles_);
  stackTitles_->loadTitlesWithModel(record);
}

void NewWallpapersCollectionViewCell::notifyViewControllerWithObjectId(
    const std::optional<std::string>& objectId) {
  // The return block runs before the notification is posted, for stills and Live Photos alike.
  if (returnBlock_) returnBlock_();
  auto& center = foundation::NotificationCenter::defaultCenter();
  if (objectId)
    center.postNotificationName(kImageLoadNotification, foundation::Value(*objectId));
  else
    center.postNotificationName(kImageLoadNotification);
}

void NewWallpapersCollectionViewCell::updateImagePathWithModel(const WallpaperRecordPtr& record) {
  auto address = DataParseSingleton::sharedManager()->imageUrlFromModel(record);
  // With no address or no cache key, imagePath_ keeps its previous value.
  if (!address) return;
  auto key = imagecache::ImageCache::cacheKeyForURL(*address);
  if (!key) return;
  imagePath_ = imagecache::ImageCache::sharedImageCache().cachePathForKey(*key);
}

void NewWallpapersCollectionViewCell::tryToCreateLive() {
  // Both a video file and a record are needed.
  if (!videoPath_ || !modelObject_) return;
  updateImagePathWithModel(modelObject_);
  if (!imagePath_) return;
  // Paired with a still still on its way, the Live Photo could only fail; the still's arrival asks again.
  if (stillLoading_ && !foundation::FileManager::defaultManager().fileExistsAtPath(*imagePath_)) return;
  std::weak_ptr<NewWallpapersCollectionViewCell> weak =
      std::static_pointer_cast<NewWallpapersCollectionViewCell>(shared_from_this());
  std::string imagePath = *imagePath_;
  std::string videoPath = *videoPath_;
  WallpaperRecordPtr record = modelObject_;
  // The request is always queued onto the main thread, with the record captured so the result can
  // be checked against the one shown when it returns.
  foundation::DispatchQueue::main().async([weak, imagePath, videoPath, record] {
    auto cell = weak.lock();
    if (!cell) return;
    photos::LivePhoto::requestLivePhotoWithResourceFileURLs(
        {foundation::Url::fileURL(imagePath), foundation::Url::fileURL(videoPath)}, cell->image_->image(),
        uikit::Screen::mainScreen().bounds().size, photos::ImageContentMode::aspectFill,
        [weak, imagePath, videoPath, record](std::shared_ptr<photos::LivePhoto> livePhoto,
                                             const foundation::Value::Dictionary& info) {
          auto cell = weak.lock();
          // A result for a record the cell no longer shows would pair the wrong files with it.
          if (!cell || cell->modelObject_ != record) return;
          // The video ring hides whether assembly worked or not.
          if (cell->videoProgress_) cell->videoProgress_->setAlpha(0);
          auto error = info.find(photos::kLivePhotoInfoErrorKey);
          // An error entry in the info, or no Live Photo, marks the cell as failed.
          if (error != info.end() || !livePhoto) {
            cell->isError_ = true;
            foundation::print("live photo of " + record->objectId() + " not assembled");
          } else {
            cell->imagePath_ = imagePath;
            cell->videoPath_ = videoPath;
            cell->isError_ = false;
            cell->photoView_->setLivePhoto(livePhoto);
            cell->notifyViewControllerWithObjectId(record->objectId());
            // Title badges are raised above the newly shown Live Photo.
            if (cell->stackTitles_) cell->bringSubviewToFront(cell->stackTitles_);
          }
          // Whether assembly worked or failed, the delegate is told only when the cell is a
          // visible cell of its collection view.
          auto list = std::dynamic_pointer_cast<uikit::CollectionView>(cell->superview());
          if (!list) return;
          auto visible = list->visibleCells();
          if (std::find(visible.begin(), visible.end(), cell) == visible.end()) return;
          if (auto delegate = cell->delegate()) delegate->successPlayLiveWallpaperWithCell(cell);
        });
  });
}

void CustomPHLivePhoto::play() {
  // isPlaying_ is set by the playback-begin callback, not here, so a second call before playback
  // starts can start it again.
  if (isPlaying_) return;
  startPlaybackWithStyle(photos::LivePhotoViewPlaybackStyle::full);
}

void CustomPHLivePhoto::stop() {
  // The flag clears at once, without waiting for the end-of-playback callback.
  stopPlayback();
  isPlaying_ = false;
}

void CustomPHLivePhoto::didMoveToSuperview() {
  photos::LivePhotoView::didMoveToSuperview();
  // Muted each time the view is placed in a superview.
  setMuted(true);
  // The view becomes its own delegate unless one is already set; the flag updates in the playback
  // callbacks depend on this.
  if (!delegate()) setDelegate(std::static_pointer_cast<CustomPHLivePhoto>(shared_from_this()));
}

std::vector<std::string> NewWallpapersCollectionViewCell::dumpExtras() const {
  // Gives one quoted entry, class name and id, or nothing when no record is loaded.
  if (!modelObject_) return {};
  return {"\"" + modelObject_->className() + " " + modelObject_->objectId() + "\""};
}

void NewWallpapersCollectionViewCell::layoutSubviews() {
  uikit::CollectionViewCell::layoutSubviews();
  auto screen = uikit::Screen::mainScreen().bounds().size;
  double side = progress_->frame().size.width;
  // The ring is re-centred on the screen at its current width: side 70 on a 390-wide screen puts
  // it at x 160.
  progress_->setFrame(uikit::Rect((screen.width - side) / 2, (screen.height - side) / 2, side, side));
}

}  // namespace tesvane
