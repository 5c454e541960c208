#pragma once
#include <memory>

#include "catalogue/DeviceGlobals.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The wallpaper screen on display: the application delegate (of class `AppDelegateClass`) → its side-drawer
// container `viewDeckController()` → the centre navigation stack → its last controller, when that is a
// `WallpaperScreen` (subclasses count). None in every other state. The shell binds the two classes.
template <class AppDelegateClass, class WallpaperScreen>
std::shared_ptr<WallpaperScreen> getWallpaperControllerOf() {
  auto delegate =
      std::dynamic_pointer_cast<AppDelegateClass>(uikit::Application::sharedApplication().delegate());
  if (!delegate) return nullptr;
  auto container = delegate->viewDeckController();
  if (!container) return nullptr;
  auto navigation = std::dynamic_pointer_cast<uikit::NavigationController>(container->centerController());
  if (!navigation) return nullptr;
  const auto& stack = navigation->viewControllers();
  if (stack.empty()) return nullptr;
  return std::dynamic_pointer_cast<WallpaperScreen>(stack.back());
}

// From system 12 on: the wallpaper screen on display shows the dark appearance.
template <class AppDelegateClass, class WallpaperScreen>
bool isDarkThemeOf() {
  if (systemMajorVersion() < 12) return false;
  auto screen = getWallpaperControllerOf<AppDelegateClass, WallpaperScreen>();
  if (!screen) return false;
  auto view = screen->viewIfLoaded();
  auto traits = view ? view->traitCollection() : uikit::Device::currentDevice().traitCollection();
  return traits.userInterfaceStyle == uikit::UserInterfaceStyle::dark;
}

}  // namespace tesvane
