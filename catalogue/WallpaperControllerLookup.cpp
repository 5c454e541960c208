/*
 * Finds the home screen when it is the app shell's top centre controller, and reads the dark theme
 * from it.
 */
#include "catalogue/WallpaperControllerLookup.h"

#include "catalogue/AppShell.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/HomeScreen.h"
#include "platform/uikit/Device.h"

namespace tesvane {

std::shared_ptr<uikit::ViewController> getWallpaperController() {
  auto top = AppShell::topCenterViewController();
  return std::dynamic_pointer_cast<HomeScreen>(top) ? top : nullptr;
}

bool isDarkTheme() {
  // Reads light below system major version 12 or without the home screen on top; an unloaded view
  // falls back to the device's traits.
  if (systemMajorVersion() < 12) return false;
  auto screen = getWallpaperController();
  if (!screen) return false;
  auto view = screen->viewIfLoaded();
  auto traits = view ? view->traitCollection() : uikit::Device::currentDevice().traitCollection();
  return traits.userInterfaceStyle == uikit::UserInterfaceStyle::dark;
}

}  // namespace tesvane
