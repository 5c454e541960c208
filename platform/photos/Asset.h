/*
 * Describes one library photo as a read-only value: its identifier, Live Photo and favourite
 * flags, creation date, pixel size, pairing identifier and stored files. Instances are built by
 * makeAsset from index rows and handed out in FetchResult lists by fetchAssetsInAssetCollection.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/photos/AssetCollection.h"

namespace photos {

enum class AssetMediaType { image = 1, video = 2 };

// A photo or Live Photo of the library.
class Asset {
 public:
  // One stored file of the asset. The library store fills path with the file's full path under
  // Originals.
  struct Resource {
    int type = 0;  // AssetResourceType number
    std::string path;
    std::string originalFilename;
  };

  static FetchResult<Asset> fetchAssetsInAssetCollection(const std::shared_ptr<AssetCollection>& collection);

  const std::string& localIdentifier() const { return localIdentifier_; }
  // Every asset answers image, a Live Photo included; isLivePhoto is what tells the two kinds
  // apart.
  AssetMediaType mediaType() const { return AssetMediaType::image; }
  bool isLivePhoto() const { return livePhoto_; }
  bool isFavorite() const { return favorite_; }
  foundation::Date creationDate() const { return creationDate_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // Pairs a Live Photo's still and video ("" for a still photo).
  const std::string& contentIdentifier() const { return contentIdentifier_; }
  const std::vector<Resource>& resources() const { return resources_; }

  // Every field is set here, and the class has no setters to change them afterwards.
  Asset(std::string id, bool livePhoto, bool favorite, foundation::Date created, int w, int h,
        std::string contentIdentifier, std::vector<Resource> resources)
      : localIdentifier_(std::move(id)),
        livePhoto_(livePhoto),
        favorite_(favorite),
        creationDate_(created),
        pixelWidth_(w),
        pixelHeight_(h),
        contentIdentifier_(std::move(contentIdentifier)),
        resources_(std::move(resources)) {}

 private:
  std::string localIdentifier_;
  bool livePhoto_;
  bool favorite_;
  foundation::Date creationDate_;
  int pixelWidth_;
  int pixelHeight_;
  std::string contentIdentifier_;
  std::vector<Resource> resources_;
};

}  // namespace photos
