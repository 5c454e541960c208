#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/photos/FetchOptions.h"

namespace photos {

enum class AssetCollectionType { album = 1, smartAlbum = 2, moment = 3 };
enum class AssetCollectionSubtype { albumRegular = 2, any = 0x7fffffff };

// A list of fetched objects, in library order.
template <typename T>
class FetchResult {
 public:
  FetchResult() = default;
  explicit FetchResult(std::vector<std::shared_ptr<T>> objects) : objects_(std::move(objects)) {}
  std::size_t count() const { return objects_.size(); }
  std::shared_ptr<T> firstObject() const { return objects_.empty() ? nullptr : objects_.front(); }
  std::shared_ptr<T> objectAtIndex(std::size_t i) const {
    return i < objects_.size() ? objects_[i] : nullptr;
  }
  const std::vector<std::shared_ptr<T>>& objects() const { return objects_; }

 private:
  std::vector<std::shared_ptr<T>> objects_;
};

// An album of the library. Titles need not be unique; albums are found in creation order.
class AssetCollection {
 public:
  AssetCollection(std::string localIdentifier, std::string title)
      : localIdentifier_(std::move(localIdentifier)), localizedTitle_(std::move(title)) {}

  // Reading the library needs read access (authorized or limited); without it the result is empty.
  static FetchResult<AssetCollection> fetchAssetCollectionsWithType(
      AssetCollectionType type, AssetCollectionSubtype subtype, const std::optional<FetchOptions>& options);

  const std::string& localIdentifier() const { return localIdentifier_; }
  const std::string& localizedTitle() const { return localizedTitle_; }

 private:
  std::string localIdentifier_;
  std::string localizedTitle_;
};

}  // namespace photos
