/*
 * Declares the playback styles and the delegate a LivePhotoView tells when playback begins and
 * ends; both callbacks do nothing by default, so a delegate overrides only what it needs.
 */
#pragma once

namespace photos {

class LivePhotoView;

enum class LivePhotoViewPlaybackStyle { undefined = 0, full = 1, hint = 2 };

class LivePhotoViewDelegate {
 public:
  virtual ~LivePhotoViewDelegate() = default;
  virtual void livePhotoViewWillBeginPlaybackWithStyle(LivePhotoView& /*view*/,
                                                       LivePhotoViewPlaybackStyle /*style*/) {}
  virtual void livePhotoViewDidEndPlaybackWithStyle(LivePhotoView& /*view*/,
                                                    LivePhotoViewPlaybackStyle /*style*/) {}
};

}  // namespace photos
