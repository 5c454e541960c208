#include "browsing/WallpaperPagerViewController.h"

// Least forms until saving is built.

namespace tesvane {

void WallpaperPagerViewController::saveImage(const std::shared_ptr<uikit::View>& /*sender*/) {}

void WallpaperPagerViewController::saveImageImageWithDisableShowAdd(bool /*disableShowAdd*/) {}

void WallpaperPagerViewController::saveVisibleWallpaper(bool /*interstitialShown*/) {}

void WallpaperPagerViewController::saveStillImage(const std::shared_ptr<uikit::Image>& /*image*/) {}

}  // namespace tesvane
