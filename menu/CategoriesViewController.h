#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/WallpaperRecord.h"
#include "menu/LeftMenuRootController.h"
#include "menu/MenuIndexPath.h"
#include "platform/uikit/TableView.h"

namespace tesvane {

// The categories page of the side menu: New, All, Popular with its top lists, Favourites, the maker's other
// apps ("Discover") and the server's categories. A choice closes the drawer, may show the category
// interstitial, rebuilds the current list and tells the watch.
class CategoriesViewController : public LeftMenuRootController,
                                 public uikit::TableViewDataSource,
                                 public uikit::TableViewDelegate {
 public:
  // Tells the watch which list the phone now shows (row, section). Set by whoever owns the watch link;
  // without one a console line says what would have been sent.
  using WatchCategoryUpdater = std::function<void(long row, long section)>;
  static void setWatchCategoryUpdater(WatchCategoryUpdater updater);

  static constexpr double kDiscoverOpenDelay = 0.4;

  CategoriesViewController();
  std::string className() const override { return "CategoriesViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadLinkCategoryArray();
  std::vector<std::string> getSectionHeaderNamesArray() const;

  bool isTopCountryOpen() const { return isTopCountryOpen_; }
  const WallpaperRecords& linkCategoryArray() const { return linkCategoryArray_; }
  const MenuIndexPath& lastIndex() const { return lastIndex_; }

  // The top lists' choice (inner row 0 to 9).
  void topListChosen(long row);

  // Maintenance: writes a "Saves3" counter row for each catalogue wallpaper, one every 0.3 s, pointing the
  // wallpaper's "saves" at it; stops at the first failed save. Nothing in the app starts it.
  void tratata();
  static constexpr double kSeedStepDelay = 0.3;
  std::int64_t count() const { return count_; }

  long numberOfSectionsInTableView(uikit::TableView& tableView) override;
  long numberOfRowsInSection(uikit::TableView& tableView, long section) override;
  std::shared_ptr<uikit::TableViewCell> cellForRowAtIndexPath(uikit::TableView& tableView,
                                                              const uikit::IndexPath& indexPath) override;
  std::shared_ptr<uikit::View> viewForHeaderInSection(uikit::TableView& tableView, long section) override;
  std::optional<double> heightForHeaderInSection(uikit::TableView& tableView, long section) override;
  std::optional<double> heightForFooterInSection(uikit::TableView& tableView, long section) override;
  std::optional<double> heightForRowAtIndexPath(uikit::TableView& tableView,
                                                const uikit::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(uikit::TableView& tableView, const uikit::IndexPath& indexPath) override;

 private:
  std::shared_ptr<CategoriesViewController> selfPointer();
  // The top-lists row's inner table while that row is on screen.
  std::shared_ptr<uikit::TableView> topListsTable();
  void showCategoryInterstitial();
  void openDiscoverRecord(long row);
  void restoreHighlight(const MenuIndexPath& previous, const std::optional<uikit::IndexPath>& innerSelection);
  static std::string discoverLanguageSuffix();

  bool isTopCountryOpen_ = false;
  WallpaperRecords linkCategoryArray_;
  MenuIndexPath lastIndex_{menu::kTopListSection, 10};
  std::int64_t count_ = 0;
};

}  // namespace tesvane
