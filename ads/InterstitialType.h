/*
 * Lists the occasions an interstitial can be shown on. It turns raw integers into them with a
 * range check and maps each one to its analytics string.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tesvane {

// The occasion an interstitial is shown on; reported with the presentation.
enum class InterstitialType : std::int32_t {
  secretWallpaper = 0,
  afterSwipe = 1,
  start = 2,
  category = 3,
  imageSave = 4,
  favorite = 5,
};

// None outside 0...5.
constexpr std::optional<InterstitialType> interstitialTypeFromRawValue(std::int64_t raw) {
  // For example, 5 gives favorite, while 6 or -1 give none.
  if (raw < 0 || raw > 5) return std::nullopt;
  return static_cast<InterstitialType>(raw);
}

constexpr std::string_view analyticsValue(InterstitialType type) {
  switch (type) {
    case InterstitialType::secretWallpaper:
      return "secret_wallpaper";
    case InterstitialType::afterSwipe:
      return "after_swipe";
    case InterstitialType::start:
      return "start";
    case InterstitialType::category:
      return "category";
    case InterstitialType::imageSave:
      return "image_save";
    case InterstitialType::favorite:
      return "favorite";
  }
  // Reached only for a value outside the named cases, which yields an empty string.
  return "";
}

}  // namespace tesvane
