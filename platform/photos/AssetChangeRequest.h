#pragma once
#include <memory>

#include "platform/photos/ObjectPlaceholder.h"

namespace uikit {
class Image;
}

namespace photos {

// Creates an asset inside a change block; the asset exists once the change has been committed.
class AssetChangeRequest {
 public:
  // A still photo from an image.
  static std::shared_ptr<AssetChangeRequest> creationRequestForAssetFromImage(
      std::shared_ptr<uikit::Image> image);
  virtual ~AssetChangeRequest() = default;

  std::shared_ptr<ObjectPlaceholder> placeholderForCreatedAsset() const { return placeholder_; }
  bool favorite() const { return favorite_; }
  void setFavorite(bool favorite) { favorite_ = favorite; }
  const std::shared_ptr<uikit::Image>& image() const { return image_; }

 protected:
  AssetChangeRequest();
  static void enlist(const std::shared_ptr<AssetChangeRequest>& request);

 private:
  std::shared_ptr<ObjectPlaceholder> placeholder_;
  std::shared_ptr<uikit::Image> image_;
  bool favorite_ = false;
};

}  // namespace photos
