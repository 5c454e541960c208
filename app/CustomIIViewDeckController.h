#pragma once
#include <memory>

#include "platform/uikit/ViewDeckController.h"

namespace tesvane {

// The window's side drawer: keeps the status bar hidden while it is the root, and carries a decoration view
// over the open menu for the home screen's shortcut buttons.
class CustomIIViewDeckController : public uikit::ViewDeckController {
 public:
  CustomIIViewDeckController(std::shared_ptr<uikit::ViewController> center,
                             std::shared_ptr<uikit::ViewController> left);
  std::string className() const override { return "CustomIIViewDeckController"; }
  bool prefersStatusBarHidden() const override { return true; }
  void viewDidLayoutSubviews() override;
};

}  // namespace tesvane
