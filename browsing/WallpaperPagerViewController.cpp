#include "browsing/WallpaperPagerViewController.h"

#include "catalogue/FavoriteICloud.h"

namespace tesvane {

namespace {
std::int64_t gWallpapersBeforeAd = 30;
std::atomic<std::int64_t> gViewedWallpapers{0};
bool gIsRateItShowedOnThisAppRun = false;
}  // namespace

std::int64_t WallpaperPagerViewController::wallpapersBeforeAd() { return gWallpapersBeforeAd; }
void WallpaperPagerViewController::setWallpapersBeforeAd(std::int64_t value) { gWallpapersBeforeAd = value; }
std::int64_t WallpaperPagerViewController::viewedWallpapers() { return gViewedWallpapers.load(); }
void WallpaperPagerViewController::setViewedWallpapers(std::int64_t value) { gViewedWallpapers.store(value); }
bool WallpaperPagerViewController::isRateItShowedOnThisAppRun() { return gIsRateItShowedOnThisAppRun; }
void WallpaperPagerViewController::setIsRateItShowedOnThisAppRun(bool value) {
  gIsRateItShowedOnThisAppRun = value;
}

WallpaperPagerViewController::WallpaperPagerViewController()
    : panGR_(std::make_shared<uikit::PanGestureRecognizer>()), favoriteICloud_(&FavoriteICloud::shared()) {}

WallpaperPagerViewController::~WallpaperPagerViewController() = default;

void WallpaperPagerViewController::loadView() {
  BasicWallpapperViewController::loadView();
  buildPagerInterface(view());
}

void WallpaperPagerViewController::buildPagerInterface(const std::shared_ptr<uikit::View>& root) {
  buildCounterInterface(root);
}

void WallpaperPagerViewController::viewDidLoad() { BasicWallpapperViewController::viewDidLoad(); }

void WallpaperPagerViewController::viewWillAppear(bool animated) {
  BasicWallpapperViewController::viewWillAppear(animated);
}

void WallpaperPagerViewController::viewDidAppear(bool animated) {
  BasicWallpapperViewController::viewDidAppear(animated);
}

void WallpaperPagerViewController::viewWillDisappear(bool animated) {
  BasicWallpapperViewController::viewWillDisappear(animated);
}

void WallpaperPagerViewController::showBottomAnimationWithDisableMenuButton(bool /*flag*/) {}

void WallpaperPagerViewController::hideBottomAnimationWithDisableMenuButton(bool /*flag*/) {}

void WallpaperPagerViewController::animationMenuButton() {}

void WallpaperPagerViewController::updateModel(const WallpaperRecordPtr& /*record*/) {}

void WallpaperPagerViewController::updateModelStart(const WallpaperRecordPtr& /*record*/) {}

void WallpaperPagerViewController::replaceLiveToVlurIcon() {}

void WallpaperPagerViewController::adClose() {}

void WallpaperPagerViewController::scrollToWallpaperWithObjId(const std::string& /*objectId*/) {}

void WallpaperPagerViewController::imageLoaded(const foundation::Notification& /*notification*/) {}

void WallpaperPagerViewController::menuClosing() {}

void WallpaperPagerViewController::updateLiveBadge() {}

}  // namespace tesvane
