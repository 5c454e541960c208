/*
 * Records album changes in the current change block. A request is either a new album with a title
 * and a placeholder, or a change to an existing album by its identifier. Both kinds collect the
 * identifiers of assets to add.
 */
#include "platform/photos/AssetCollectionChangeRequest.h"

#include "platform/foundation/UUID.h"
#include "platform/photos/Asset.h"
#include "platform/photos/ChangeSet.h"

namespace photos {

std::shared_ptr<AssetCollectionChangeRequest>
AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle(const std::string& title) {
  std::shared_ptr<AssetCollectionChangeRequest> request(new AssetCollectionChangeRequest());
  // A new album gets a fresh UUID with a fixed suffix, and its placeholder carries the same
  // identifier.
  request->collectionIdentifier_ = foundation::UUID().uuidString() + "/L0/040";
  request->newTitle_ = title;
  request->placeholder_ = std::make_shared<ObjectPlaceholder>(request->collectionIdentifier_);
  ChangeSet::current().collections.push_back(request);
  return request;
}

std::shared_ptr<AssetCollectionChangeRequest> AssetCollectionChangeRequest::changeRequestForAssetCollection(
    const std::shared_ptr<AssetCollection>& collection) {
  // The change set is fetched before the null check, so calling this outside a change block aborts
  // even for a null collection.
  auto& changes = ChangeSet::current();
  if (!collection) return nullptr;
  std::shared_ptr<AssetCollectionChangeRequest> request(new AssetCollectionChangeRequest());
  // newTitle_ stays empty here, which marks a change to an existing album.
  request->collectionIdentifier_ = collection->localIdentifier();
  changes.collections.push_back(request);
  return request;
}

void AssetCollectionChangeRequest::addAssets(const std::vector<std::shared_ptr<ObjectPlaceholder>>& assets) {
  for (const auto& asset : assets) {
    // Null entries are skipped, and duplicates are kept in the order given.
    if (asset) added_.push_back(asset->localIdentifier());
  }
}

void AssetCollectionChangeRequest::addAssets(const std::vector<std::shared_ptr<Asset>>& assets) {
  for (const auto& asset : assets) {
    if (asset) added_.push_back(asset->localIdentifier());
  }
}

}  // namespace photos
