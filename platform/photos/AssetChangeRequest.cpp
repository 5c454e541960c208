/*
 * Creates asset change requests and registers each one with the change set of the running change
 * block.
 */
#include "platform/photos/AssetChangeRequest.h"

#include "platform/foundation/UUID.h"
#include "platform/photos/AssetCreationRequest.h"
#include "platform/photos/ChangeSet.h"

namespace photos {

// Every request gets a placeholder whose identifier is a fresh UUID with a fixed suffix, so the
// new asset can be named before it is committed.
AssetChangeRequest::AssetChangeRequest()
    : placeholder_(std::make_shared<ObjectPlaceholder>(foundation::UUID().uuidString() + "/L0/001")) {}

void AssetChangeRequest::enlist(const std::shared_ptr<AssetChangeRequest>& request) {
  // ChangeSet::current aborts the process when no change block is running on the calling thread.
  ChangeSet::current().assets.push_back(request);
}

std::shared_ptr<AssetChangeRequest> AssetChangeRequest::creationRequestForAssetFromImage(
    std::shared_ptr<uikit::Image> image) {
  std::shared_ptr<AssetChangeRequest> request(new AssetChangeRequest());
  request->image_ = std::move(image);
  enlist(request);
  return request;
}

// Registered through the base-class enlist, so the change set holds it as an AssetChangeRequest.
std::shared_ptr<AssetCreationRequest> AssetCreationRequest::creationRequestForAsset() {
  std::shared_ptr<AssetCreationRequest> request(new AssetCreationRequest());
  enlist(request);
  return request;
}

void AssetCreationRequest::addResourceWithType(AssetResourceType type, const foundation::Url& fileURL,
                                               const std::optional<AssetResourceCreationOptions>& options) {
  // Resources are only appended, in call order. Whether the set makes a valid asset is not checked
  // here.
  resources_.push_back(Resource{type, fileURL, options});
}

}  // namespace photos
