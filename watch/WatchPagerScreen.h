#pragma once
#include <memory>
#include <string>

namespace uikit {
class Image;
}

namespace tesvane {

// What the watch link asks of the home pager beyond its base screen: the pager implements it, and the
// watch's requests reach it only while the pager is the screen on top of the centre stack.
class WatchPagerScreen {
 public:
  virtual ~WatchPagerScreen() = default;
  // Pages to the wallpaper with that object id, as the pager does for any caller.
  virtual void scrollToWallpaperWithObjId(const std::string& objectId) = 0;
  // A tap on the pager's own favourite button (dimmed: nothing; a promo page: its link).
  virtual void favoritePressedFromWatch() = 0;
  // Hands `image` to the sharing service as the last saved image, then opens the share sheet for it.
  virtual void sharePressedFromWatch(const std::shared_ptr<uikit::Image>& image) = 0;
};

}  // namespace tesvane
