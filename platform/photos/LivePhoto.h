#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Geometry.h"

namespace uikit {
class Image;
}

namespace photos {

enum class ImageContentMode { aspectFit = 0, aspectFill = 1 };

inline constexpr const char* kLivePhotoInfoErrorKey = "PHLivePhotoInfoErrorKey";
inline constexpr const char* kLivePhotoInfoIsDegradedKey = "PHLivePhotoInfoIsDegradedKey";
inline constexpr const char* kLivePhotoInfoCancelledKey = "PHLivePhotoInfoCancelledKey";

// A still image and its paired video, shown together by a LivePhotoView.
class LivePhoto {
 public:
  using RequestID = int;
  using ResultHandler =
      std::function<void(std::shared_ptr<LivePhoto>, const foundation::Value::Dictionary& info)>;

  // Assembles a Live Photo from an image file and a video file (in either order). Results come on main:
  // a degraded one first when the setting "LivePhotoDegradedFirst" is on, then the full one; a missing or
  // unreadable file gives one result without a Live Photo and with info["PHLivePhotoInfoErrorKey"].
  static RequestID requestLivePhotoWithResourceFileURLs(const std::vector<foundation::Url>& fileURLs,
                                                        std::shared_ptr<uikit::Image> placeholderImage,
                                                        uikit::Size targetSize, ImageContentMode contentMode,
                                                        ResultHandler resultHandler);
  // A cancelled request delivers nothing more.
  static void cancelLivePhotoRequestWithRequestID(RequestID requestID);

  LivePhoto(std::string imagePath, std::string videoPath, uikit::Size size, double duration, bool degraded)
      : imagePath_(std::move(imagePath)),
        videoPath_(std::move(videoPath)),
        size_(size),
        duration_(duration),
        degraded_(degraded) {}

  // Of the still, in pixels.
  uikit::Size size() const { return size_; }
  const std::string& imagePath() const { return imagePath_; }
  const std::string& videoPath() const { return videoPath_; }
  // Of the paired video, in seconds.
  double duration() const { return duration_; }
  bool isDegraded() const { return degraded_; }

 private:
  std::string imagePath_;
  std::string videoPath_;
  uikit::Size size_;
  double duration_;
  bool degraded_;
};

}  // namespace photos
