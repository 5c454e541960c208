#pragma once

namespace tesvane {

// Who hears how the tutorial ended.
class TutorialViewDelegate {
 public:
  virtual ~TutorialViewDelegate() = default;
  // Skip pressed on this 1-based page.
  virtual void skipPressWithScreen(long screen) = 0;
  // Finished on the last page.
  virtual void useAdsAndLimits() = 0;
};

}  // namespace tesvane
