#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/photos/AssetCollection.h"
#include "platform/photos/ObjectPlaceholder.h"

namespace photos {

class Asset;

// Creates an album, or adds assets to one, inside a change block.
class AssetCollectionChangeRequest {
 public:
  static std::shared_ptr<AssetCollectionChangeRequest> creationRequestForAssetCollectionWithTitle(
      const std::string& title);
  // None for no collection.
  static std::shared_ptr<AssetCollectionChangeRequest> changeRequestForAssetCollection(
      const std::shared_ptr<AssetCollection>& collection);

  std::shared_ptr<ObjectPlaceholder> placeholderForCreatedAssetCollection() const { return placeholder_; }
  // Placeholders of assets created in this change (or of existing assets).
  void addAssets(const std::vector<std::shared_ptr<ObjectPlaceholder>>& assets);
  void addAssets(const std::vector<std::shared_ptr<Asset>>& assets);

  const std::string& collectionIdentifier() const { return collectionIdentifier_; }
  // The title of an album being created; none for a change of an existing one.
  const std::optional<std::string>& newTitle() const { return newTitle_; }
  const std::vector<std::string>& addedAssetIdentifiers() const { return added_; }

 private:
  AssetCollectionChangeRequest() = default;
  std::string collectionIdentifier_;
  std::optional<std::string> newTitle_;
  std::shared_ptr<ObjectPlaceholder> placeholder_;
  std::vector<std::string> added_;
};

}  // namespace photos
