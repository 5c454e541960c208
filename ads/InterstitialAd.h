#pragma once
#include <cstdint>

namespace tesvane {

// The interstitial facade. Until the ad networks are wired in it holds no network wrapper: it is never
// ready and loading does nothing.
class InterstitialAd {
 public:
  InterstitialAd() = default;

  // Occasion of the next presentation: 0 secret_wallpaper, 1 after_swipe, 2 start, 3 category,
  // 4 image_save, 5 favorite.
  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }

  void createInterstitialAd();
  // YES when a loaded interstitial waits; NO without a network wrapper.
  bool isReady() const;

 private:
  std::int32_t type_ = 2;
};

}  // namespace tesvane
