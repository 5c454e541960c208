#pragma once
#include <memory>

#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/ViewDeckController.h"

namespace firebase {
class Trace;
}

namespace tesvane {

// What the catalogue's services reach of the application shell: the application delegate implements it.
// Every accessor answers none while the delegate is of another kind or `loadApp` has not built the window.
class AppShell {
 public:
  virtual ~AppShell() = default;

  // The side-drawer container at the window's root.
  virtual std::shared_ptr<uikit::ViewDeckController> viewDeckController() const = 0;
  // The launch performance trace, while it runs.
  virtual std::shared_ptr<firebase::Trace> startAppTrace() const { return nullptr; }
  // The navigation stack in the drawer's centre, and the side menu on its left.
  virtual std::shared_ptr<uikit::NavigationController> center() const { return nullptr; }
  virtual std::shared_ptr<uikit::ViewController> tabbar() const { return nullptr; }

  // The application delegate when it is a shell.
  static std::shared_ptr<AppShell> current();
  // The navigation controller in the centre of the side drawer.
  static std::shared_ptr<uikit::NavigationController> centerNavigationController();
  // The centre's first and last view controllers (the home screen, and the screen on top of it).
  static std::shared_ptr<uikit::ViewController> firstCenterViewController();
  static std::shared_ptr<uikit::ViewController> topCenterViewController();
};

}  // namespace tesvane
