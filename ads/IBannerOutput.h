#pragma once

namespace tesvane {

// What a banner wrapper reports to its facade.
class IBannerOutput {
 public:
  virtual ~IBannerOutput() = default;
  // Sent for every load and reload.
  virtual void bannerDidLoad() = 0;
  virtual void bannerHeightChanged(double height) = 0;
  virtual void bannerDidFailToLoad() = 0;
};

}  // namespace tesvane
