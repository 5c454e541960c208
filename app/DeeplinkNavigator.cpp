/*
 * Carries out a parsed deep link on a screen. Every link first reports a deep-link session start.
 * It then switches the catalogue's current list by side-menu index path through showCategory. A
 * wallpaper link also scrolls the screen's collection view to the chosen item. The random draw is
 * a process-wide function slot: tests may fill it, and when it is empty the system random source
 * is used. A category is found by object id, and its side-menu row is its position in the
 * catalogue's category list, in section 2.
 */
#include "app/DeeplinkNavigator.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "browsing/BasicWallpapperViewController.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"

namespace tesvane {

namespace {

constexpr std::int32_t kSourceDeeplink = 1;
const foundation::IndexPath kNewEntry{0, 0};
const foundation::IndexPath kAllEntry{0, 1};
const foundation::IndexPath kPopularEntry{0, 2};
// A category's row in this section is its index in allCategories, for example {2, 3} for the
// fourth category.
constexpr long kCategoriesSection = 2;

DeeplinkNavigator::RandomIndex& randomIndex() {
  // Empty until a test sets it, so drawIndex falls back to the system source.
  static DeeplinkNavigator::RandomIndex random;
  return random;
}

std::size_t drawIndex(std::size_t count) {
  // A test draw is clamped to the last index, for example count 5 and a draw of 9 give 4. Callers
  // pass only a non-empty count: count - 1 would wrap at 0.
  if (auto& random = randomIndex()) return std::min(random(count), count - 1);
  return static_cast<std::size_t>(foundation::Random::uniform(count));
}

void scrollTo(BasicWallpapperViewController* screen, std::size_t position) {
  // A screen that is not a wallpaper screen gets no scroll.
  if (!screen) return;
  if (auto list = screen->collectionView()) {
    // Section 0, item position, centred horizontally and not animated.
    list->scrollToItemAtIndexPath(foundation::IndexPath{0, static_cast<long>(position)},
                                  uikit::CollectionViewScrollPosition::centeredHorizontally, false);
  }
}

// The parser let no control characters through.
void nothingKnown(const char* what, const std::string& id) {
  // The id is cut to 200 characters for the console line.
  foundation::print(std::string("Deep link names no known ") + what + ": \"" + id.substr(0, 200) + "\"");
}

}  // namespace

// Passing an empty function puts the system source back, since drawIndex tests the slot for
// emptiness.
void DeeplinkNavigator::setRandomIndexForTesting(RandomIndex random) { randomIndex() = std::move(random); }

void DeeplinkNavigator::showCategory(foundation::IndexPath indexPath, uikit::ViewController& viewController) {
  auto catalogue = DataParseSingleton::sharedManager();
  // The switch marks the entry itself, and leaves the old mark when it does not happen.
  catalogue->updateCurrentArray(indexPath, viewController.self<uikit::ViewController>());
  // On a wallpaper screen the list view is handed the catalogue's current list at once. On other
  // screens only the catalogue changes.
  if (auto* screen = dynamic_cast<BasicWallpapperViewController*>(&viewController)) {
    if (auto list = screen->collectionView()) list->updateArray(catalogue->currentWallpappers());
  }
}

void DeeplinkNavigator::proceedToDeeplink(const DeeplinkType& link, uikit::ViewController& viewController) {
  // Every link counts as a session, including one that later turns out to name nothing.
  FirebaseAnalyticsSender::sessionStart(kSourceDeeplink);
  auto catalogue = DataParseSingleton::sharedManager();
  auto* screen = dynamic_cast<BasicWallpapperViewController*>(&viewController);
  switch (link.kind) {
    case DeeplinkType::Kind::category: {
      const auto categories = catalogue->allCategories();
      auto found = categories ? std::find_if(categories->begin(), categories->end(),
                                             [&](const WallpaperRecordPtr& record) {
                                               // Null records never match.
                                               return record && record->objectId() == link.category;
                                             })
                              : WallpaperRecords::const_iterator();
      if (!categories || found == categories->end()) {
        nothingKnown("category", link.category);
        return;
      }
      showCategory({kCategoriesSection, static_cast<long>(found - categories->begin())}, viewController);
      return;
    }
    case DeeplinkType::Kind::newList:
      showCategory(kNewEntry, viewController);
      return;
    case DeeplinkType::Kind::popular:
      showCategory(kPopularEntry, viewController);
      return;
    case DeeplinkType::Kind::wallpaper: {
      // A wallpaper link switches to the All list first, so the id is searched in whatever list is
      // current after the switch.
      showCategory(kAllEntry, viewController);
      const auto list = catalogue->currentWallpappers();
      // A random link on an empty list does nothing and logs nothing; a link with an id logs the
      // id.
      if (!list || list->empty()) {
        if (link.wallpaper.details) nothingKnown("wallpaper", *link.wallpaper.details);
        return;
      }
      if (!link.wallpaper.details) {
        // For example, a list of 10 gives an index from 0 to 9.
        scrollTo(screen, drawIndex(list->size()));
        return;
      }
      auto found = std::find_if(list->begin(), list->end(), [&](const WallpaperRecordPtr& record) {
        return record && record->objectId() == *link.wallpaper.details;
      });
      if (found == list->end()) {
        nothingKnown("wallpaper", *link.wallpaper.details);
        return;
      }
      // When an id appears more than once, the first match is the one scrolled to.
      scrollTo(screen, static_cast<std::size_t>(found - list->begin()));
      return;
    }
  }
}

}  // namespace tesvane
