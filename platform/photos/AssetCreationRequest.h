#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Url.h"
#include "platform/photos/AssetChangeRequest.h"
#include "platform/photos/AssetResourceType.h"

namespace photos {

// An asset made from resource files: one photo gives a still photo; one photo and one paired video give
// a Live Photo. Any other set of resources, or a file that is missing or does not decode, fails the change.
class AssetCreationRequest : public AssetChangeRequest {
 public:
  struct Resource {
    AssetResourceType type;
    foundation::Url fileURL;
    std::optional<AssetResourceCreationOptions> options;
  };

  static std::shared_ptr<AssetCreationRequest> creationRequestForAsset();
  void addResourceWithType(AssetResourceType type, const foundation::Url& fileURL,
                           const std::optional<AssetResourceCreationOptions>& options = std::nullopt);
  const std::vector<Resource>& resources() const { return resources_; }

 private:
  AssetCreationRequest() = default;
  std::vector<Resource> resources_;
};

}  // namespace photos
