#include "browsing/WallpaperPagerViewController.h"

// Least forms until the position counter, the social panel and the preview overlay exist.

namespace tesvane {

bool WallpaperPagerViewController::isCanShowCounter() { return true; }

void WallpaperPagerViewController::updateCounter(bool /*hide*/) {}

void WallpaperPagerViewController::hideCounterViewLittle() {}

void WallpaperPagerViewController::counterViewSliderValueChange(long /*value*/) {}

void WallpaperPagerViewController::counterViewLittleStartTouch() {}

void WallpaperPagerViewController::counterViewLittleTouch() { hideCounterViewLittle(); }

void WallpaperPagerViewController::touchCounterViewLittle() {}

void WallpaperPagerViewController::buildCounterInterface(const std::shared_ptr<uikit::View>& /*root*/) {}

void WallpaperPagerViewController::connectCounterAndPanel() {}

std::shared_ptr<uikit::View> WallpaperPagerViewController::counterView() const { return nullptr; }

std::shared_ptr<uikit::View> WallpaperPagerViewController::previewModeView() const { return nullptr; }

void WallpaperPagerViewController::nudgeOpenSocialPanel() {}

}  // namespace tesvane
