#pragma once
#include <cstdint>
#include <memory>

#include "platform/photos/LivePhoto.h"
#include "platform/photos/LivePhotoViewDelegate.h"
#include "platform/uikit/View.h"

namespace uikit {
class LongPressGestureRecognizer;
}

namespace photos {

// Shows a Live Photo and plays its video on request (or on a long press, full style). Playback runs on the
// main clock: "will begin" comes on the next turn, "did end" after the video's duration, or at once when
// playback is stopped, the Live Photo is replaced or the view leaves its window. The dump shows the state.
class LivePhotoView : public uikit::View {
 public:
  explicit LivePhotoView(const uikit::Rect& frame = uikit::Rect());
  std::string className() const override { return "LivePhotoView"; }

  const std::shared_ptr<LivePhoto>& livePhoto() const { return livePhoto_; }
  // None clears; any change ends a running playback.
  void setLivePhoto(std::shared_ptr<LivePhoto> livePhoto);
  bool isMuted() const { return muted_; }
  void setMuted(bool muted) { muted_ = muted; }
  std::shared_ptr<LivePhotoViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<LivePhotoViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Ignored without a Live Photo or while one plays.
  void startPlaybackWithStyle(LivePhotoViewPlaybackStyle style);
  void stopPlayback();
  // The running style (undefined when nothing plays).
  LivePhotoViewPlaybackStyle playbackStyle() const {
    return phase_ == Phase::playing ? style_ : LivePhotoViewPlaybackStyle::undefined;
  }
  std::shared_ptr<uikit::LongPressGestureRecognizer> playbackGestureRecognizer();

  void didMoveToSuperview() override;
  void didMoveToWindow() override;
  std::vector<std::string> dumpExtras() const override;

 private:
  enum class Phase { idle, starting, playing };
  void endPlayback();

  std::shared_ptr<LivePhoto> livePhoto_;
  bool muted_ = false;
  std::weak_ptr<LivePhotoViewDelegate> delegate_;
  Phase phase_ = Phase::idle;
  LivePhotoViewPlaybackStyle style_ = LivePhotoViewPlaybackStyle::undefined;
  std::uint64_t playback_ = 0;  // tells a scheduled step whether its playback is still the running one
  std::shared_ptr<uikit::LongPressGestureRecognizer> press_;
};

}  // namespace photos
