#pragma once
#include "platform/foundation/IndexPath.h"

namespace tesvane {

// The side menu's name for a list: (section, row) as the categories page lays it out. Quick actions, deep
// links and the watch select lists with the same paths.
using MenuIndexPath = foundation::IndexPath;

namespace menu {

// Sections.
inline constexpr long kMainSection = 0;
inline constexpr long kDiscoverSection = 1;
inline constexpr long kCategoriesSection = 2;
inline constexpr long kTopListSection = 10;
inline constexpr long kNoListSection = 500;

// Rows of the main section.
inline constexpr long kNewRow = 0;
inline constexpr long kAllRow = 1;
inline constexpr long kPopularRow = 2;
inline constexpr long kTopListsRow = 3;
inline constexpr long kFavoritesRow = 4;

// Inner rows of the top-lists row: last year, last month, then the eight regions.
inline constexpr long kTopListCount = 10;

inline MenuIndexPath path(long section, long row) { return MenuIndexPath{section, row}; }

}  // namespace menu
}  // namespace tesvane
