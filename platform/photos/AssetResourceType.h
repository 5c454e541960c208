/*
 * Numbers the kinds of resource file an asset can be made from, and carries an optional original
 * file name for a new resource.
 */
#pragma once
#include <optional>
#include <string>

namespace photos {

enum class AssetResourceType { photo = 1, video = 2, audio = 3, alternatePhoto = 4, pairedVideo = 9 };

struct AssetResourceCreationOptions {
  std::optional<std::string> originalFilename;
};

}  // namespace photos
