#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/IndexPath.h"
#include "platform/foundation/Url.h"

namespace uikit {
class ViewController;
}

namespace tesvane {

// What the application delegate does with URLs, home-screen quick actions and the move to the background.

// Hands the URL to the deep-link manager; answers what the delegate keeps as `last`: the URL's host, or ""
// when it has none.
std::string openDeepLinkURL(const foundation::Url& url);

// The side-menu entry of a quick action's type ("NEW", "All", "Popular", "Favorites"); none for others.
std::optional<foundation::IndexPath> quickActionIndexPath(const std::string& type);
// Switches the current list to the action's entry and marks it in the side menu; `container` (the side
// drawer) is the sender of the switch. NO, with a console line, for an unknown type.
bool performQuickAction(const std::string& type, const std::shared_ptr<uikit::ViewController>& container);

// "a=1&b=2" -> {a: 1, b: 2}, both percent-decoded; a later key wins. Pairs without "=" or with a broken
// escape are skipped.
std::map<std::string, std::string> parseQueryString(const std::string& query);

// The full-screen ad controller's class name, as the ad SDK gives it.
inline constexpr const char* kFullScreenAdControllerClass = "GADFullScreenAdViewController";
// Going to the background with `top` as the centre stack's top screen: an ad on screen anywhere above it
// keeps the start interstitial from following; the screen covers itself with its start image (base wallpaper
// screens only).
void prepareForBackground(const std::shared_ptr<uikit::ViewController>& top);

}  // namespace tesvane
