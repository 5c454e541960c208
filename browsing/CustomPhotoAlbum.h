#pragma once
#include <functional>
#include <memory>
#include <mutex>

#include "platform/photos/AssetCollection.h"
#include "platform/photos/AuthorizationStatus.h"
#include "platform/uikit/Image.h"

namespace tesvane {

// The app's own album in the user's photo library, found again by its title.
class CustomPhotoAlbum : public std::enable_shared_from_this<CustomPhotoAlbum> {
 public:
  static constexpr const char* albumName = "Tesvane";
  // success: the image reached the library inside the album. Called on the main queue.
  using Completion = std::function<void(bool success)>;

  // The first access looks the album up and, when it is missing, starts creating it.
  static std::shared_ptr<CustomPhotoAlbum> shared();

  std::shared_ptr<photos::AssetCollection> assetCollection() const;
  void setAssetCollection(std::shared_ptr<photos::AssetCollection> collection);

  void authorizationHandler(photos::AuthorizationStatus status);
  void createAlbum();
  static std::shared_ptr<photos::AssetCollection> fetchAssetCollectionForAlbum();
  // Adds the image to the album. While the album is missing (a first save, or an earlier creation that
  // failed) the same change creates it, so no image is dropped for want of an album.
  void save(const std::shared_ptr<uikit::Image>& image, Completion completion = nullptr);

  // Test hook: the next `shared()` makes a new instance, as a new launch would.
  static void resetSharedForTesting();

 private:
  void lookUp();

  mutable std::mutex mutex_;
  std::shared_ptr<photos::AssetCollection> assetCollection_;
};

}  // namespace tesvane
