#pragma once
#include <memory>
#include <string>

namespace uikit {
class Image;
}

namespace tesvane {

class WallpaperPagerViewController;

// What the watch's commands do on the pager: the same actions as the user's taps. Tests put a recorder in
// its place.
class WatchPagerActions {
 public:
  virtual ~WatchPagerActions() = default;

  static std::shared_ptr<WatchPagerActions> current();
  // None: back to the pager's own actions.
  static void setCurrent(std::shared_ptr<WatchPagerActions> actions);

  virtual void scrollToWallpaper(WallpaperPagerViewController& pager, const std::string& objectId);
  // A tap on the pager's own favourite button (dimmed: nothing; on a promo page: its link).
  virtual void favorite(WallpaperPagerViewController& pager);
  // `image` becomes the sharing service's last saved image, then the share sheet opens for it.
  virtual void share(WallpaperPagerViewController& pager, const std::shared_ptr<uikit::Image>& image);
};

}  // namespace tesvane
