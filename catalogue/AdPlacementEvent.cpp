#include "catalogue/AdPlacementEvent.h"

#include <array>

namespace tesvane {

std::string adPlacementEventName(std::int32_t index) {
  static const std::array<const char*, 8> kNames = {"open_app_ad",
                                                    "save_wallpaper_ad",
                                                    "native_ad",
                                                    "category_change_ad",
                                                    "secret_wallpaper_ad",
                                                    "",  // reserved
                                                    "",  // "the last placement used": never looked up
                                                    "secret_wallpaper_ad_on_screen"};
  // Compared unsigned, so a negative index counts as out of range.
  auto slot = static_cast<std::uint32_t>(index);
  return slot < kNames.size() ? kNames[slot] : "";
}

}  // namespace tesvane
