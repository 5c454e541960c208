/*
 * Finds screens through the application delegate: when it is an AppShell, its deck's center
 * controller is read as a navigation stack whose front is the root screen and whose back is the
 * top one. Each lookup returns null when a link is missing or of another type.
 * visibleViewController follows presented controllers down to the one actually shown.
 */
#include "catalogue/AppShell.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/TabBarController.h"

namespace tesvane {

std::shared_ptr<AppShell> AppShell::current() {
  return std::dynamic_pointer_cast<AppShell>(uikit::Application::sharedApplication().delegate());
}

std::shared_ptr<uikit::NavigationController> AppShell::centerNavigationController() {
  auto shell = current();
  auto container = shell ? shell->viewDeckController() : nullptr;
  if (!container) return nullptr;
  return std::dynamic_pointer_cast<uikit::NavigationController>(container->centerController());
}

std::shared_ptr<uikit::ViewController> AppShell::firstCenterViewController() {
  auto navigation = centerNavigationController();
  // Both an absent navigation controller and an empty stack give null rather than touching
  // front().
  if (!navigation || navigation->viewControllers().empty()) return nullptr;
  return navigation->viewControllers().front();
}

std::shared_ptr<uikit::ViewController> AppShell::topCenterViewController() {
  auto navigation = centerNavigationController();
  if (!navigation || navigation->viewControllers().empty()) return nullptr;
  return navigation->viewControllers().back();
}

std::shared_ptr<uikit::ViewController> AppShell::visibleViewController(
    const std::shared_ptr<uikit::ViewController>& controller) {
  if (!controller) return nullptr;
  auto presented = controller->presentedViewController();
  if (!presented) return controller;
  // A presented navigation controller yields its top screen and a tab controller its selected tab,
  // each searched again for what it presents; an empty stack or no selection falls back to the
  // container itself.
  if (auto navigation = std::dynamic_pointer_cast<uikit::NavigationController>(presented)) {
    const auto& stack = navigation->viewControllers();
    return visibleViewController(stack.empty() ? presented : stack.back());
  }
  if (auto tabs = std::dynamic_pointer_cast<uikit::TabBarController>(presented)) {
    auto selected = tabs->selectedViewController();
    return visibleViewController(selected ? selected : presented);
  }
  // Any other presented controller is searched again, since it may present another in turn.
  return visibleViewController(presented);
}

}  // namespace tesvane
