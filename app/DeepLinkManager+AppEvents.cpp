/*
 * Turns what the application delegate receives into app actions. A URL goes to the shared
 * deep-link manager. A quick-action type maps to a fixed side-menu entry and switches the
 * catalogue's current list. A query string becomes a decoded key-value map. Going to the
 * background looks up the presented chain for an ad and resets the top screen. These functions
 * keep no state of their own and reach only the deep-link manager and the catalogue singleton.
 */
#include "app/DeepLinkManager+AppEvents.h"

#include <string_view>

#include "app/DeepLinkManager.h"
#include "browsing/BasicWallpapperViewController.h"
#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Console.h"
#include "platform/uikit/Screen.h"

namespace tesvane {

std::string openDeepLinkURL(const foundation::Url& url) {
  DeepLinkManager::shared()->handleDeeplinkWithUrl(url);
  // The host is returned whether or not the manager recognised the link.
  return url.host().value_or("");
}

std::optional<foundation::IndexPath> quickActionIndexPath(const std::string& type) {
  struct Entry {
    const char* type;
    foundation::IndexPath path;
  };
  // The comparison is exact and case-sensitive, so "new" matches nothing. Row 3 of section 0 has
  // no action: "Favorites" maps to {0, 4}.
  static const Entry entries[] = {
      {"NEW", {0, 0}}, {"All", {0, 1}}, {"Popular", {0, 2}}, {"Favorites", {0, 4}}};
  for (const auto& e : entries) {
    if (type == e.type) return e.path;
  }
  return std::nullopt;
}

bool performQuickAction(const std::string& type, const std::shared_ptr<uikit::ViewController>& container) {
  const auto path = quickActionIndexPath(type);
  if (!path) {
    // The type is cut to 100 characters for the console line.
    foundation::print("Quick action ignored (unknown type): " + type.substr(0, 100));
    return false;
  }
  // The switch marks the entry itself; when it does not happen (no favourites yet) the marked entry must
  // stay the one whose list is still shown.
  DataParseSingleton::sharedManager()->updateCurrentArray(*path, container);
  return true;
}

std::map<std::string, std::string> parseQueryString(const std::string& query) {
  std::map<std::string, std::string> out;
  std::string_view rest(query);
  // Trace of "a=1&&b": the pair "a=1" is kept, the empty pair between the two "&" is skipped, and
  // "b" has no "=", so it is logged and skipped. The result is {a: "1"}.
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    // When no "&" is left, rest becomes empty, so this pair is the last one.
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) continue;
    // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos) {
      foundation::print("Query pair skipped (no value): " + std::string(pair.substr(0, 100)));
      continue;
    }
    auto key = foundation::percentDecode(std::string(pair.substr(0, eq)));
    auto value = foundation::percentDecode(std::string(pair.substr(eq + 1)));
    if (!key || !value) {
      foundation::print("Query pair skipped (bad escape): " + std::string(pair.substr(0, 100)));
      continue;
    }
    out[*key] = *value;
  }
  return out;
}

void prepareForBackground(const std::shared_ptr<uikit::ViewController>& top) {
  if (!top) return;
  // The walk starts at whatever is presented above top and follows presentedViewController,
  // stopping at the first ad controller.
  for (auto presented = AppShell::presentedAbove(top); presented;
       presented = presented->presentedViewController()) {
    if (presented->className() == kFullScreenAdControllerClass) {
      DataParseSingleton::sharedManager()->setDisableNextInterstitialClose(true);
      break;
    }
  }
  // The full-screen frame is set on every top screen, wallpaper screen or not.
  top->view()->setFrame(uikit::Screen::mainScreen().bounds());
  // Only the wallpaper screens have a start image; other screens keep their look.
  if (auto* screen = dynamic_cast<BasicWallpapperViewController*>(top.get())) {
    if (auto image = screen->backgroundImageView()) image->setAlpha(1);
  }
}

}  // namespace tesvane
