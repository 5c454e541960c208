#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Url.h"

namespace uikit {
class ViewController;
}

namespace tesvane {

// What a link opens: one wallpaper (by id, or a random one), a server category, or the New or Popular list.
struct DeeplinkType {
  enum class Kind { wallpaper, category, newList, popular };
  struct Wallpaper {
    std::optional<std::string> details;  // none: a random wallpaper
    bool operator==(const Wallpaper& o) const { return details == o.details; }
  };

  Kind kind = Kind::newList;
  Wallpaper wallpaper;
  std::string category;  // the category's object id

  static DeeplinkType details(std::string id) { return {Kind::wallpaper, {std::move(id)}, {}}; }
  static DeeplinkType random() { return {Kind::wallpaper, {}, {}}; }
  static DeeplinkType categoryWithId(std::string id) { return {Kind::category, {}, std::move(id)}; }
  static DeeplinkType newList() { return {Kind::newList, {}, {}}; }
  static DeeplinkType popular() { return {Kind::popular, {}, {}}; }
  bool operator==(const DeeplinkType& o) const {
    return kind == o.kind && wallpaper == o.wallpaper && category == o.category;
  }
};

// Links come from outside (widgets, pushes, any other app): anything not understood is no link.
class DeeplinkParser {
 public:
  static std::optional<DeeplinkType> parseDeepLink(const foundation::Url& url);
  // Text that is not a URL is no link.
  static std::optional<DeeplinkType> parseDeepLink(const std::string& text);
};

// Keeps the link last handed to the application until the home screen is ready to perform it.
class DeepLinkManager {
 public:
  static std::shared_ptr<DeepLinkManager> shared();

  // Replaces the pending link; an unrecognised URL leaves none. YES when the URL was recognised.
  bool handleDeeplinkWithUrl(const foundation::Url& url);
  // Text that does not parse as a URL is no link either: it clears the pending one.
  bool handleDeeplinkWithText(const std::string& text);
  // Performs the pending link, if any, on the screen.
  void checkDeepLinkWithViewController(uikit::ViewController& viewController);

  const std::optional<DeeplinkType>& deeplinkType() const { return deeplinkType_; }
  void resetForTesting() { deeplinkType_.reset(); }

 private:
  std::optional<DeeplinkType> deeplinkType_;
};

// Lets every home screen perform the pending link when it checks for one (becoming active, list loaded).
void installDeepLinkCheck();

}  // namespace tesvane
