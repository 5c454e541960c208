#pragma once
#include <memory>

#include "platform/uikit/ViewController.h"

namespace tesvane {

// The one busy overlay of the application, reachable from every screen: any screen starts it, any stops it.
// Main queue only.
void startBgAnimation(const std::shared_ptr<uikit::ViewController>& viewController);
// `alpha`: the opacity of the black background, 0 to 1 (0 still blocks every touch).
void startBgAnimationWithAlpha(const std::shared_ptr<uikit::ViewController>& viewController, double alpha);
// Fades the overlay out; nothing happens when none shows.
void removeBgAnimation(const std::shared_ptr<uikit::ViewController>& viewController);

}  // namespace tesvane
