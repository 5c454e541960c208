#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ResourceID.h"
#include "firstrun/VideoImagePlayerViewInput.h"
#include "firstrun/VideoView.h"
#include "platform/foundation/Url.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/View.h"

namespace tesvane {

// A background that cycles through a remote list of preloaded still images and videos, wrapping from the
// last entry to the first. It never touches the network.
class VideoImagePlayerView : public uikit::View, public VideoImagePlayerViewInput {
 public:
  explicit VideoImagePlayerView(const uikit::Rect& frame = uikit::Rect());
  std::string className() const override { return "VideoImagePlayerView"; }

  const std::vector<std::shared_ptr<VideoView>>& videoViews() const { return videoViews_; }
  std::shared_ptr<uikit::ImageView> imageView() const { return imageView_; }
  std::optional<ResourceID> resource() const { return resource_; }
  // Computed at first use from the resource's remote value.
  const std::vector<foundation::Url>& urlList();
  long currentUrl() const { return currentUrl_; }

  void setResource(ResourceID resource) override;
  virtual void playNext();
  virtual void playVideo(const foundation::Url& localUrl);
  virtual void showImage(const foundation::Url& url);

  static constexpr double fadeDuration = 0.25;
  static constexpr double imageDuration = 3;

 private:
  void videoEnded();
  void fadeOutImage();

  std::vector<std::shared_ptr<VideoView>> videoViews_;
  std::shared_ptr<uikit::ImageView> imageView_;
  std::optional<ResourceID> resource_;
  std::optional<std::vector<foundation::Url>> urlList_;
  long currentUrl_ = -1;
};

}  // namespace tesvane
