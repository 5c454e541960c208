/*
 * Plays one preloaded video on a layer that fills the view. play takes the preloader's player,
 * replaces any earlier layer, seeks to the start, plays and observes the end of the current item.
 * At the end a looping view rewinds and plays again; otherwise it drops the observer and fires
 * endedBlock once.
 */
#include "firstrun/VideoView.h"

#include <utility>

#include "catalogue/ResourcePreloader.h"
#include "platform/avfoundation/PlayerView.h"
#include "platform/foundation/Console.h"

namespace tesvane {

namespace {
// Time zero, in a timescale of 1000.
const avfoundation::Time kStart{0, 1000};
}

bool VideoView::play(const foundation::Url& url) {
  lastPlayer_ = ResourcePreloader::shared()->playerForUrl(url);
  if (!lastPlayer_) {
    foundation::print("video background: " + url.lastPathComponent() + " was not preloaded; skipped");
    return false;
  }
  lastPlayer_->setAutomaticallyWaitsToMinimizeStalling(false);
  // The earlier layer is removed so that calling play again does not stack layers.
  if (playerLayer_) playerLayer_->removeFromSuperlayer();
  playerLayer_ = avfoundation::PlayerLayer::playerLayerWithPlayer(lastPlayer_);
  playerLayer_->setFrame(bounds());
  playerLayer_->setVideoGravity(avfoundation::LayerVideoGravity::resizeAspectFill);
  layer()->addSublayer(playerLayer_);
  // Seeking to the start is needed because a preloaded player may have been played before.
  lastPlayer_->seekToTime(kStart);
  lastPlayer_->play();
  std::weak_ptr<VideoView> weak = weakSelf<VideoView>();
  auto item = lastPlayer_->currentItem();
  observer_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
      avfoundation::PlayerItem::didPlayToEndTimeNotification, foundation::ObjectFilter::of(item.get()),
      foundation::NotificationCenter::Queue::Main, [weak](const foundation::Notification&) {
        if (auto self = weak.lock()) self->playbackEnded();
      });
  return true;
}

void VideoView::rewind() {
  if (lastPlayer_) lastPlayer_->seekToTime(kStart);
}

void VideoView::playbackEnded() {
  if (isLoop_) {
    rewind();
    lastPlayer_->play();
    return;
  }
  observer_.reset();
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
  // The block is cleared before it runs, so the end is reported at most once.
  if (auto block = std::exchange(endedBlock_, nullptr)) block();
}

void VideoView::layoutSubviews() {
  // The player layer is resized by hand to follow the view's bounds.
  if (playerLayer_) playerLayer_->setFrame(bounds());
}

std::vector<std::string> VideoView::dumpExtras() const { return avfoundation::playerLayerDumpExtras(*this); }

}  // namespace tesvane
