#pragma once
#include <cstddef>
#include <memory>

#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/ViewDeckController.h"

namespace firebase {
class Trace;
}

namespace tesvane {

// The side menu's tabs, in order; screens below the menu select them by these.
struct MenuTabs {
  static constexpr std::size_t settings = 0;
  static constexpr std::size_t info = 1;
  static constexpr std::size_t categories = 2;
};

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
  // Asks for the push permission and starts push, as the push popup's OK does.
  virtual void enablePush() {}

  // The application delegate when it is a shell.
  static std::shared_ptr<AppShell> current();
  // The navigation controller in the centre of the side drawer.
  static std::shared_ptr<uikit::NavigationController> centerNavigationController();
  // The centre's first and last view controllers (the home screen, and the screen on top of it).
  static std::shared_ptr<uikit::ViewController> firstCenterViewController();
  static std::shared_ptr<uikit::ViewController> topCenterViewController();
  // What is on screen from `controller` on: its presented screens followed down, into a presented navigation
  // stack's top and a presented tab bar's selected tab.
  static std::shared_ptr<uikit::ViewController> visibleViewController(
      const std::shared_ptr<uikit::ViewController>& controller);
};

}  // namespace tesvane
