#include "browsing/WallpaperPagerViewController.h"

// Least forms until the pager's actions are built.

namespace tesvane {

void WallpaperPagerViewController::tryToSelect() {}

void WallpaperPagerViewController::blurPress(const std::shared_ptr<uikit::View>& /*sender*/) {}

void WallpaperPagerViewController::donePressed(const std::shared_ptr<uikit::View>& /*sender*/) {}

void WallpaperPagerViewController::sharePressed(const std::shared_ptr<uikit::View>& /*sender*/) {}

void WallpaperPagerViewController::fbPressed(const std::shared_ptr<uikit::View>& /*sender*/) {}

void WallpaperPagerViewController::twitterPressed(const std::shared_ptr<uikit::View>& /*sender*/) {}

void WallpaperPagerViewController::instagramPressed(const std::shared_ptr<uikit::View>& /*sender*/) {}

void WallpaperPagerViewController::rateItPressed(const std::shared_ptr<uikit::View>& /*sender*/) {}

void WallpaperPagerViewController::openLeftMenu(const std::shared_ptr<uikit::View>& /*sender*/) {
  BasicWallpapperViewController::openLeftMenu();
}

void WallpaperPagerViewController::favoritePressed(const std::shared_ptr<uikit::View>& /*sender*/) {}

bool WallpaperPagerViewController::checkPromoAndOpenUrl() { return false; }

void WallpaperPagerViewController::pan() {}

void WallpaperPagerViewController::forcePlayLiveWallpaper() { playLiveWallpaper(); }

void WallpaperPagerViewController::tapOnWallpaperScrollView() {}

void WallpaperPagerViewController::dismissAddBlurView() {}

void WallpaperPagerViewController::hideAddBlurViewControls() {}

}  // namespace tesvane
