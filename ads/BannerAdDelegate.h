#pragma once

namespace tesvane {

// What the banner facade tells its screen.
class BannerAdDelegate {
 public:
  virtual ~BannerAdDelegate() = default;
  // The facade's first banner arrived.
  virtual void bannerAdLoad() = 0;
  // The height in points the banner area takes.
  virtual void bannerHeightChangedWithNewHeight(double height) = 0;
};

}  // namespace tesvane
