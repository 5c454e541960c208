#include "app/DeepLinkManager.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/DeeplinkNavigator.h"
#include "browsing/BasicWallpapperViewController.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Console.h"

namespace tesvane {

namespace {

std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The id is only compared with ids in memory, but it reaches console lines: no control characters.
bool isPrintableId(const std::string& id) {
  return std::none_of(id.begin(), id.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// Outside text on a console line: control characters are shown as "?", and long text is cut.
std::string consoleSafe(const std::string& text) {
  std::string out = text.substr(0, 200);
  for (auto& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

std::optional<DeeplinkType> noLink(const foundation::Url& url, const char* why) {
  foundation::print("Deep link ignored (" + std::string(why) + "): " + consoleSafe(url.absoluteString()));
  return std::nullopt;
}

}  // namespace

std::optional<DeeplinkType> DeeplinkParser::parseDeepLink(const std::string& text) {
  auto url = foundation::Url::parse(text);
  if (!url) {
    foundation::print("Deep link ignored (not a URL): " + consoleSafe(text));
    return std::nullopt;
  }
  return parseDeepLink(*url);
}

std::optional<DeeplinkType> DeeplinkParser::parseDeepLink(const foundation::Url& url) {
  const auto host = url.host();
  if (!host || host->empty()) return noLink(url, "no host");
  const std::string kind = lowercased(*host);
  if (kind == "random") return DeeplinkType::random();
  if (kind == "new") return DeeplinkType::newList();
  if (kind == "popular") return DeeplinkType::popular();
  if (kind != "item" && kind != "category") return noLink(url, "unknown host");

  // The leading "/" is no argument; of the rest only the last piece counts. A bare "/" is an empty id,
  // which matches nothing.
  auto pieces = url.pathComponents();
  if (pieces.empty()) return noLink(url, "missing id");
  if (pieces.front() == "/") pieces.erase(pieces.begin());
  const std::string id = pieces.empty() ? std::string() : pieces.back();
  if (!isPrintableId(id)) return noLink(url, "control characters in the id");
  return kind == "item" ? DeeplinkType::details(id) : DeeplinkType::categoryWithId(id);
}

std::shared_ptr<DeepLinkManager> DeepLinkManager::shared() {
  static const auto manager = std::make_shared<DeepLinkManager>();
  return manager;
}

bool DeepLinkManager::handleDeeplinkWithUrl(const foundation::Url& url) {
  deeplinkType_ = DeeplinkParser::parseDeepLink(url);
  if (deeplinkType_) foundation::print("Deep link accepted: " + consoleSafe(url.absoluteString()));
  return deeplinkType_.has_value();
}

bool DeepLinkManager::handleDeeplinkWithText(const std::string& text) {
  deeplinkType_ = DeeplinkParser::parseDeepLink(text);
  if (deeplinkType_) foundation::print("Deep link accepted: " + consoleSafe(text));
  return deeplinkType_.has_value();
}

void DeepLinkManager::checkDeepLinkWithViewController(uikit::ViewController& viewController) {
  if (!deeplinkType_) return;
  // A link that comes with a cold start on an empty catalogue waits for the first sync instead of pointing
  // into nothing and being dropped.
  const auto& all = DataParseSingleton::sharedManager()->allWallpapers();
  const auto& current = DataParseSingleton::sharedManager()->currentWallpappers();
  if ((!all || all->empty()) && (!current || current->empty())) return;
  // Taken before it runs: the list switch it causes posts the list notification, whose handler checks for
  // a pending link again.
  const DeeplinkType link = *deeplinkType_;
  deeplinkType_.reset();
  DeeplinkNavigator::proceedToDeeplink(link, viewController);
}

void installDeepLinkCheck() {
  BasicWallpapperViewController::setDeepLinkHandler([](BasicWallpapperViewController& screen) {
    DeepLinkManager::shared()->checkDeepLinkWithViewController(screen);
  });
}

}  // namespace tesvane
