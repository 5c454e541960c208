#pragma once
#include <cstdint>
#include <optional>

namespace tesvane {

// What a watch message asks; both sides use the same numbers.
enum class RequestType : std::int64_t {
  getVisibleWallpaper = 1,
  scrollTo = 2,
  getCurrentWallpapers = 3,
  getFavorites = 4,
  getPopular = 5,
  changeCategory = 6,
  scrollToWallpaper = 7,
  addFavorite = 8,
  shareWallpaper = 9,
  saveWallpaper = 10,
  updateFavorite = 11,
  autohideCounter = 12,
  unlockSecretWallpaper = 13,
};

// None outside 1 to 13.
std::optional<RequestType> requestTypeFromRawValue(std::int64_t raw);
const char* requestTypeName(RequestType request);

}  // namespace tesvane
