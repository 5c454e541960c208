#pragma once
#include <memory>

#include "platform/uikit/NavigationController.h"

namespace tesvane {

// The centre stack: pushes, pops and presentations from it cross-fade unless a screen sets its own
// transition.
class CustomNavigationController : public uikit::NavigationController {
 public:
  using uikit::NavigationController::NavigationController;
  std::string className() const override { return "CustomNavigationController"; }
  void viewDidLoad() override;
};

}  // namespace tesvane
