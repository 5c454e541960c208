#include "catalogue/WallpaperControllerLookup.h"

#include "browsing/BasicWallpapperViewController.h"
#include "catalogue/AppShell.h"
#include "catalogue/DeviceGlobals.h"
#include "platform/uikit/Device.h"

namespace tesvane {

std::shared_ptr<BasicWallpapperViewController> getWallpaperController() {
  return std::dynamic_pointer_cast<BasicWallpapperViewController>(AppShell::topCenterViewController());
}

bool isDarkTheme() {
  if (systemMajorVersion() < 12) return false;
  auto screen = getWallpaperController();
  if (!screen) return false;
  auto view = screen->viewIfLoaded();
  auto traits = view ? view->traitCollection() : uikit::Device::currentDevice().traitCollection();
  return traits.userInterfaceStyle == uikit::UserInterfaceStyle::dark;
}

}  // namespace tesvane
