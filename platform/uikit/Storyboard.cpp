/*
 * Keeps one process-wide map from (storyboard name, identifier) to a builder function. Storyboard
 * objects only carry a name and look their controllers up in that map when asked. Registering
 * writes the map, and an empty builder stands for a controller that is absent.
 */
#include "platform/uikit/Storyboard.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "platform/foundation/Console.h"
#include "platform/uikit/FatalError.h"
#include "platform/uikit/ViewController.h"

namespace uikit {

namespace {
// "" is the initial controller's identifier.
std::map<std::pair<std::string, std::string>, Storyboard::Builder>& builders() {
  // Made on first call, so registrations work in whatever order they run.
  static std::map<std::pair<std::string, std::string>, Storyboard::Builder> b;
  return b;
}
}  // namespace

Storyboard::Builder Storyboard::registerController(const std::string& storyboard,
                                                   const std::string& identifier, Builder builder) {
  // operator[] adds an empty builder for a new key, so exchange then returns an empty one.
  return std::exchange(builders()[{storyboard, identifier}], std::move(builder));
}

void Storyboard::registerInitialController(const std::string& storyboard, Builder builder) {
  builders()[{storyboard, ""}] = std::move(builder);
}

bool Storyboard::hasController(const std::string& storyboard, const std::string& identifier) {
  auto it = builders().find({storyboard, identifier});
  return it != builders().end() && it->second;
}

std::shared_ptr<Storyboard> Storyboard::storyboardWithName(const std::string& name) {
  // A new object on each call; all of them share the one map.
  return std::make_shared<Storyboard>(name);
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) const {
  auto it = builders().find({name_, identifier});
  // A builder taken out leaves an empty one behind: the storyboard no longer holds that controller.
  if (it == builders().end() || !it->second) {
    fatalError("Storyboard (" + name_ + ") doesn't contain a view controller with identifier '" + identifier +
               "'");
  }
  auto vc = it->second();
  if (!vc) {
    fatalError("Storyboard (" + name_ + "): the builder of '" + identifier + "' made nothing");
  }
  return vc;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() const {
  auto it = builders().find({name_, ""});
  // Unlike instantiation by identifier, a missing initial controller gives null instead of
  // aborting.
  if (it == builders().end() || !it->second) return nullptr;
  return it->second();
}

}  // namespace uikit
