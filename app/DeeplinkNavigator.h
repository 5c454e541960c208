#pragma once
#include <cstddef>
#include <functional>

#include "app/DeepLinkManager.h"
#include "platform/foundation/IndexPath.h"

namespace uikit {
class ViewController;
}

namespace tesvane {

// Opens what a link names: switches the current list through the catalogue and, for a wallpaper, scrolls the
// home screen to it. Holds no state.
class DeeplinkNavigator {
 public:
  static void proceedToDeeplink(const DeeplinkType& link, uikit::ViewController& viewController);
  static void showCategory(foundation::IndexPath indexPath, uikit::ViewController& viewController);

  // The draw for a random wallpaper: an index in [0, count). The system's random source unless replaced.
  using RandomIndex = std::function<std::size_t(std::size_t count)>;
  static void setRandomIndexForTesting(RandomIndex random);
};

}  // namespace tesvane
