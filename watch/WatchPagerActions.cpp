/*
 * Runs watch-triggered actions on the wallpaper pager through one replaceable process-wide
 * instance. current creates a default instance under a mutex if none is set, and setCurrent swaps
 * it. Each action calls the pager's own handlers.
 */
#include "watch/WatchPagerActions.h"

#include <mutex>

#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/SharingSingletone.h"
#include "platform/uikit/Button.h"

namespace tesvane {

namespace {
std::mutex& actionsMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<WatchPagerActions>& actionsSlot() {
  static std::shared_ptr<WatchPagerActions> actions;
  return actions;
}
}  // namespace

std::shared_ptr<WatchPagerActions> WatchPagerActions::current() {
  std::lock_guard lock(actionsMutex());
  // After setCurrent(nullptr), the next call builds a fresh default.
  if (!actionsSlot()) actionsSlot() = std::make_shared<WatchPagerActions>();
  return actionsSlot();
}

void WatchPagerActions::setCurrent(std::shared_ptr<WatchPagerActions> actions) {
  std::lock_guard lock(actionsMutex());
  actionsSlot() = std::move(actions);
}

void WatchPagerActions::scrollToWallpaper(WallpaperPagerViewController& pager, const std::string& objectId) {
  pager.scrollToWallpaperWithObjId(objectId);
}

void WatchPagerActions::favorite(WallpaperPagerViewController& pager) {
  pager.favoritePressed(pager.favoriteButton());
}

void WatchPagerActions::share(WallpaperPagerViewController& pager,
                              const std::shared_ptr<uikit::Image>& image) {
  SharingSingletone::sharedManager()->setLastSavedImage(image);
  // The image is stored on the sharing singleton before the share handler runs, and a new button
  // is passed as its sender.
  pager.sharePressed(std::make_shared<uikit::Button>());
}

}  // namespace tesvane
