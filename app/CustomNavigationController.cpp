/*
 * Turns on fade transitions for modal presentations and pushes once the view has loaded.
 */
#include "app/CustomNavigationController.h"

namespace tesvane {

void CustomNavigationController::viewDidLoad() {
  uikit::NavigationController::viewDidLoad();
  auto& options = transitionOptions();
  options.isEnabled = true;
  options.modalAnimationType = "fade";
  options.navigationAnimationType = "fade";
}

}  // namespace tesvane
