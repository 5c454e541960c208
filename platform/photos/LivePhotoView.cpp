/*
 * Plays a LivePhotoView's video as a three-phase state machine (idle, starting, playing) driven by
 * two chained main-queue tasks. A counter bumped on every start and every end turns any stale
 * scheduled task into a no-op. endPlayback is the single exit, and it notifies the delegate only
 * when playback had reached playing. A long-press recognizer is built lazily and attached once the
 * view gets a superview. The dump reports the photo's file name, the running style and muting.
 */
#include "platform/photos/LivePhotoView.h"

#include <algorithm>
#include <filesystem>

#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/LongPressGestureRecognizer.h"

namespace photos {

namespace {

// A hint plays only the start of the video.
constexpr double kHintSeconds = 1.0;

// Undefined breaks out to the final return, so every style value yields a name.
const char* styleName(LivePhotoViewPlaybackStyle style) {
  switch (style) {
    case LivePhotoViewPlaybackStyle::full:
      return "full";
    case LivePhotoViewPlaybackStyle::hint:
      return "hint";
    case LivePhotoViewPlaybackStyle::undefined:
      break;
  }
  return "undefined";
}

}  // namespace

LivePhotoView::LivePhotoView(const uikit::Rect& frame) : uikit::View(frame) {}

void LivePhotoView::setLivePhoto(std::shared_ptr<LivePhoto> livePhoto) {
  // Setting the same pointer again leaves a running playback untouched.
  if (livePhoto == livePhoto_) return;
  endPlayback();
  livePhoto_ = std::move(livePhoto);
}

void LivePhotoView::startPlaybackWithStyle(LivePhotoViewPlaybackStyle style) {
  // A call is also dropped while starting, so a second start before the next main turn is ignored.
  if (!livePhoto_ || phase_ != Phase::idle || style == LivePhotoViewPlaybackStyle::undefined) return;
  phase_ = Phase::starting;
  style_ = style;
  // Both scheduled steps capture this value; any end or new start bumps the counter, e.g. a stop
  // during playback 3 moves it to 4 and both pending steps return early.
  const std::uint64_t playback = ++playback_;
  // A hint of a 3.5 s video lasts 1 s; a hint of a 0.6 s video lasts 0.6 s.
  const double length = style == LivePhotoViewPlaybackStyle::hint
                            ? std::min(kHintSeconds, livePhoto_->duration())
                            : livePhoto_->duration();
  std::weak_ptr<LivePhotoView> weak = weakSelf<LivePhotoView>();
  foundation::DispatchQueue::main().async([weak, playback, length] {
    auto view = weak.lock();
    if (!view || view->playback_ != playback) return;
    view->phase_ = Phase::playing;
    if (auto delegate = view->delegate())
      delegate->livePhotoViewWillBeginPlaybackWithStyle(*view, view->style_);
    // The end timer starts only after "will begin" has been delivered, not when playback was
    // requested.
    foundation::DispatchQueue::main().asyncAfter(length, [weak, playback] {
      auto v = weak.lock();
      if (v && v->playback_ == playback) v->endPlayback();
    });
  });
}

void LivePhotoView::stopPlayback() { endPlayback(); }

void LivePhotoView::endPlayback() {
  const Phase was = phase_;
  const auto style = style_;
  phase_ = Phase::idle;
  style_ = LivePhotoViewPlaybackStyle::undefined;
  // Bumping the counter invalidates any step still queued for the old playback.
  ++playback_;
  // A playback that never began ends silently.
  if (was != Phase::playing) return;
  if (auto delegate = this->delegate()) delegate->livePhotoViewDidEndPlaybackWithStyle(*this, style);
}

std::shared_ptr<uikit::LongPressGestureRecognizer> LivePhotoView::playbackGestureRecognizer() {
  if (!press_) {
    press_ = std::make_shared<uikit::LongPressGestureRecognizer>();
    std::weak_ptr<LivePhotoView> weak = weakSelf<LivePhotoView>();
    // Only the began state starts playback; later states of the same press, or a press during
    // playback, change nothing.
    press_->addTarget({}, [weak](uikit::GestureRecognizer& g) {
      auto view = weak.lock();
      if (view && g.state() == uikit::GestureRecognizerState::began) {
        view->startPlaybackWithStyle(LivePhotoViewPlaybackStyle::full);
      }
    });
    addGestureRecognizer(press_);
  }
  return press_;
}

void LivePhotoView::didMoveToSuperview() {
  uikit::View::didMoveToSuperview();
  // The first move builds and attaches the recognizer; later moves return the existing one.
  playbackGestureRecognizer();
}

void LivePhotoView::didMoveToWindow() {
  uikit::View::didMoveToWindow();
  // Leaving the window ends playback; entering one starts nothing.
  if (!window()) endPlayback();
}

std::vector<std::string> LivePhotoView::dumpExtras() const {
  std::vector<std::string> extras;
  if (livePhoto_)
    extras.push_back("livePhoto=" + std::filesystem::path(livePhoto_->imagePath()).filename().string());
  if (phase_ == Phase::playing) extras.push_back(std::string("playing=") + styleName(style_));
  if (muted_) extras.push_back("muted");
  return extras;
}

}  // namespace photos
