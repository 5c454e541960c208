/*
 * Cycles a background through a media list, read once from the remote value of resource_.
 * setResource adds a hidden, full-size image view and starts the cycle. playNext moves currentUrl_
 * on, wrapping at the end, and either shows an image for imageDuration seconds or plays a
 * preloaded video in a new VideoView laid on top. When a video ends, videoEnded fades out the
 * oldest video view and calls playNext again.
 */
#include "firstrun/VideoImagePlayerView.h"

#include "catalogue/FoundationExtensions.h"
#include "catalogue/ResourceManager.h"
#include "catalogue/ResourcePreloader.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

VideoImagePlayerView::VideoImagePlayerView(const uikit::Rect& frame)
    : uikit::View(frame), imageView_(std::make_shared<uikit::ImageView>()) {}

const std::vector<foundation::Url>& VideoImagePlayerView::urlList() {
  // The list is built on first use and then kept; with no resource it is empty and the cycle never
  // starts.
  if (!urlList_) {
    urlList_ = resource_ ? ResourcePreloader::urlsOfList(ResourceManager::string(*resource_))
                         : std::vector<foundation::Url>{};
  }
  return *urlList_;
}

void VideoImagePlayerView::setResource(ResourceID resource) {
  resource_ = resource;
  imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  addSubview(imageView_);
  layoutAttachAllWithMargin(imageView_, 0);
  imageView_->setAlpha(0);
  playNext();
}

void VideoImagePlayerView::playNext() {
  const auto& list = urlList();
  if (list.empty()) return;
  // A video the preloader does not hold is passed over; when no entry can be shown the cycle stops.
  for (std::size_t tries = 0; tries < list.size(); ++tries) {
    // The index starts at -1, so the first turn takes entry 0; with 3 entries, 2 wraps to 0.
    currentUrl_ = currentUrl_ + 1 >= static_cast<long>(list.size()) ? 0 : currentUrl_ + 1;
    const foundation::Url& entry = list[static_cast<std::size_t>(currentUrl_)];
    // Images need no preload check here; the preloader's image for that URL is shown.
    if (!isVideo(entry)) {
      showImage(entry);
      return;
    }
    auto preloader = ResourcePreloader::shared();
    auto local = preloader->localUrlForUrl(entry);
    if (local && preloader->playerForUrl(entry)) {
      fadeOutImage();
      playVideo(*local);
      return;
    }
    // With 3 entries that are all videos not preloaded, the loop ends after 3 tries with no timer
    // set, so the cycle halts.
    foundation::print("video background: " + entry.lastPathComponent() + " was not preloaded; skipped");
  }
}

void VideoImagePlayerView::fadeOutImage() {
  // Only a fully shown image fades out.
  if (imageView_->alpha() != 1) return;
  auto image = imageView_;
  uikit::View::animateWithDuration(fadeDuration, [image] { image->setAlpha(0); });
}

void VideoImagePlayerView::playVideo(const foundation::Url& localUrl) {
  auto video = std::make_shared<VideoView>();
  std::weak_ptr<VideoImagePlayerView> weak = weakSelf<VideoImagePlayerView>();
  video->setEndedBlock([weak] {
    if (auto self = weak.lock()) self->videoEnded();
  });
  // A single-entry list loops its video, which then never reports an end.
  video->setIsLoop(urlList().size() == 1);
  video->setFrame(bounds());
  addSubview(video);
  video->setTranslatesAutoresizingMaskIntoConstraints(false);
  layoutAttachAllWithMargin(video, 0);
  layoutIfNeeded();
  setNeedsLayout();
  // The first video appears at once; later ones fade in over the one still playing.
  if (!videoViews_.empty()) {
    video->setAlpha(0);
    uikit::View::animateWithDuration(fadeDuration, [video] { video->setAlpha(1); });
  }
  fadeOutImage();
  videoViews_.push_back(video);
  // If play fails, no end is ever reported for this entry, so the cycle stops here.
  if (!video->play(localUrl)) {
    // Nothing to show after all: the view goes; the entry's turn ends with it.
    videoViews_.pop_back();
    video->removeFromSuperview();
  }
}

void VideoImagePlayerView::showImage(const foundation::Url& url) {
  imageView_->setImage(ResourcePreloader::shared()->imageForUrl(url));
  if (imageView_->alpha() == 0) {
    auto image = imageView_;
    uikit::View::animateWithDuration(fadeDuration, [image] { image->setAlpha(1); });
  }
  // With fewer than two entries the image stays and no timer is set.
  if (urlList().size() < 2) return;
  std::weak_ptr<VideoImagePlayerView> weak = weakSelf<VideoImagePlayerView>();
  foundation::DispatchQueue::main().asyncAfter(imageDuration, [weak] {
    if (auto self = weak.lock()) self->playNext();
  });
}

void VideoImagePlayerView::videoEnded() {
  if (!videoViews_.empty()) {
    // The finished view fades away over whatever comes next and then leaves the tree.
    auto finished = videoViews_.front();
    videoViews_.erase(videoViews_.begin());
    uikit::View::animateWithDuration(
        fadeDuration, [finished] { finished->setAlpha(0); },
        [finished](bool) { finished->removeFromSuperview(); });
  }
  playNext();
}

}  // namespace tesvane
