#pragma once
#include <cstdint>
#include <string>

namespace tesvane {

// Ad placements reported to Firebase, by index. Index 6 stands for "the last placement used" (clicks).
enum class AdPlacementEvent : std::int32_t {
  open_app_ad = 0,
  save_wallpaper_ad = 1,
  native_ad = 2,
  category_change_ad = 3,
  secret_wallpaper_ad = 4,
  reserved = 5,
  last_used = 6,
  secret_wallpaper_ad_on_screen = 7,
};

// The event name of an index; the empty text outside 0...7 (and for 5 and 6).
std::string adPlacementEventName(std::int32_t index);

}  // namespace tesvane
