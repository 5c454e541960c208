/*
 * The left-menu table, with three sections. kMainSection has the fixed rows from kFixedRows, one
 * of which embeds a table of top lists. kDiscoverSection holds active LinkCategory records fetched
 * from Parse, minus apps the device can already open. kCategoriesSection holds the catalogue's
 * categories. Choosing a row closes the drawer, may show a category interstitial, and has the
 * DataParseSingleton catalogue switch its current list. The choice is kept as
 * lastCategoryIndexPath, which viewWillAppear highlights again. Popular's arrow toggles
 * isTopCountryOpen_, and that flag sets the height of the top-lists row. tratata is a separate
 * chain that gives each wallpaper a Saves3 row, one wallpaper at a time.
 */
#include "menu/CategoriesViewController.h"

#include <cctype>
#include <limits>

#include "ads/InterstitialAd.h"
#include "catalogue/AppShell.h"
#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/DispatchQueue+Once.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/FoundationExtensions.h"
#include "catalogue/Logger.h"
#include "menu/CategoryTableViewCell.h"
#include "menu/TableViewCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/ImageViewBinding.h"
#include "platform/parse/Object.h"
#include "platform/parse/Query.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Image.h"

namespace tesvane {

namespace {

// User-defaults key holding the Date before which no category interstitial is shown.
constexpr const char* kCategoryTimerKey = "interstitialNinetySeconds";
// User-defaults key of the favourites, read through DataParseSingleton::convertArrayBack.
constexpr const char* kFavoritesKey = "kFavoriteWallpappers";

struct FixedRow {
  const char* title;
  const char* icon;
  const char* accessibilityId;
};

// The order must match the menu row constants, because rows are looked up by kTopListsRow,
// kPopularRow and kFavoritesRow. The top-lists entry has no title or icon: only its accessibility
// id is used, since that row gets its own cell type.
constexpr FixedRow kFixedRows[] = {
    {"New", "NEW.png", "menu.new"},
    {"All", "ALL.png", "menu.all"},
    {"Popular", "fire.png", "menu.popular"},
    {"", "", "menu.topLists"},
    {"Favorites", "tesvane_favorites.png", "menu.favorites"},
};

// A function-local static shared by every controller, created on first use.
CategoriesViewController::WatchCategoryUpdater& watchUpdater() {
  static CategoriesViewController::WatchCategoryUpdater updater;
  return updater;
}

// With no updater set, the change is only printed.
void tellWatch(long row, long section) {
  if (const auto& updater = watchUpdater()) {
    updater(row, section);
  } else {
    foundation::print("watch: category row " + std::to_string(row) + " section " + std::to_string(section) +
                      " (no watch link)");
  }
}

// Returns nullopt when the value is missing, not a string or empty, so callers can chain fallbacks
// with value_or.
std::optional<std::string> nonEmptyString(const WallpaperRecord& record, const std::string& key) {
  const auto value = record.objectForKey(key);
  if (!value || !value->isString() || value->string().empty()) return std::nullopt;
  return value->string();
}

// Null when there is no current app shell; callers then skip closing or pass a null drawer on.
std::shared_ptr<uikit::ViewDeckController> drawer() {
  auto shell = AppShell::current();
  return shell ? shell->viewDeckController() : nullptr;
}

void closeDrawer() {
  if (auto deck = drawer()) deck->closeSide(true);
}

// The icon is bound to the row's image view: a reused row cancels it, so a late answer never lands there.
void loadIcon(const std::shared_ptr<CategoryTableViewCell>& cell, const std::optional<std::string>& url) {
  // Without a URL the cell keeps whatever image resetCell left.
  if (!url) return;
  imagecache::LoadOptions options;
  options.highPriority = true;
  imagecache::setImageWithURL(cell->image(), *url, nullptr, nullptr, options);
}

}  // namespace

// Replaces any earlier updater; passing an empty function brings back the print fallback in
// tellWatch.
void CategoriesViewController::setWatchCategoryUpdater(WatchCategoryUpdater updater) {
  watchUpdater() = std::move(updater);
}

CategoriesViewController::CategoriesViewController() : LeftMenuRootController("menu.categories") {}

std::shared_ptr<CategoriesViewController> CategoriesViewController::selfPointer() {
  return self<CategoriesViewController>();
}

void CategoriesViewController::viewDidLoad() {
  LeftMenuRootController::viewDidLoad();
  auto tableView = table();
  // A 20-point top inset, only on notched phones.
  if (!isIPad() && hasNotchScreen()) {
    auto inset = tableView->contentInset();
    inset.top = 20;
    tableView->setContentInset(inset);
  }
  tableView->registerClass([] { return CategoryTableViewCell::create(); },
                           CategoryTableViewCell::kReuseIdentifier);
  tableView->registerClass([] { return TableViewCell::create(); }, TableViewCell::kReuseIdentifier);
  // Weak pointers, so the table does not keep its controller alive.
  tableView->setDelegate(std::weak_ptr<uikit::TableViewDelegate>(selfPointer()));
  tableView->setDataSource(std::weak_ptr<uikit::TableViewDataSource>(selfPointer()));
  tableView->setTableFooterView(std::make_shared<uikit::View>());
  tableView->setContentInsetAdjustmentBehavior(uikit::ContentInsetAdjustmentBehavior::never);
  // Discover is fetched once per view load; the answer reloads its section later.
  loadLinkCategoryArray();
  if (DataParseSingleton::isDarkTheme()) tableView->setSeparatorColor(uikit::Color::blackColor());
}

void CategoriesViewController::viewWillAppear(bool animated) {
  LeftMenuRootController::viewWillAppear(animated);
  auto tableView = table();
  if (DataParseSingleton::isDarkTheme()) tableView->setSeparatorColor(uikit::Color::blackColor());
  // The scroll is reset to the top before the inset is applied on each appearance.
  tableView->setContentOffset({0, 0});
  if (hasTopNotch()) {
    auto inset = tableView->contentInset();
    inset.top = 30;
    tableView->setContentInset(inset);
    DispatchQueue::once("CategoriesViewController.firstScroll", [&] {
      // An offset of -inset.top (-30) shows the first row just below the inset instead of under
      // it.
      tableView->setContentOffset({0, -inset.top});
    });
  }
  // Reloaded before selecting, so the saved row exists when it is highlighted.
  tableView->reloadData();
  const MenuIndexPath last = DataParseSingleton::sharedManager()->lastCategoryIndexPath();
  tableView->selectRowAtIndexPath(last, false, uikit::TableViewScrollPosition::none);
  // When the saved choice is not a top list, any highlight left in the embedded table is cleared,
  // so two rows never look selected.
  if (last.section != menu::kTopListSection) {
    if (auto inner = topListsTable()) {
      if (auto selected = inner->indexPathForSelectedRow()) inner->deselectRowAtIndexPath(*selected, false);
    }
  }
}

// Null when the top-lists row has no cell, or its cell is not a TableViewCell.
std::shared_ptr<uikit::TableView> CategoriesViewController::topListsTable() {
  auto cell = std::dynamic_pointer_cast<TableViewCell>(
      table()->cellForRowAtIndexPath(menu::path(menu::kMainSection, menu::kTopListsRow)));
  return cell ? cell->table() : nullptr;
}

// Walks allWallpapers from count_. For each wallpaper it saves a Saves3 row holding its savesCount
// (0 when absent or not a number) and a pointer to it. It then saves the Wallpaper's "saves"
// pointer to that new row. Each step waits kSeedStepDelay, and the next step starts only after
// both saves succeed. A failure therefore stops the chain at that wallpaper with count_ unchanged.
void CategoriesViewController::tratata() {
  auto catalogue = DataParseSingleton::sharedManager();
  const auto all = catalogue ? catalogue->allWallpapers() : nullptr;
  // No catalogue, no wallpapers, or count_ already past the end: the chain prints its end and
  // stops.
  if (!all || count_ >= static_cast<std::int64_t>(all->size())) {
    foundation::print("___ the end!!!");
    return;
  }
  std::weak_ptr<CategoriesViewController> weak = selfPointer();
  foundation::DispatchQueue::main().asyncAfter(kSeedStepDelay, [weak, all] {
    auto self = weak.lock();
    if (!self) return;
    // count_ is checked again after the delay; at the end, calling tratata only prints the end
    // message.
    if (self->count_ >= static_cast<std::int64_t>(all->size())) return self->tratata();
    const WallpaperRecordPtr wallpaper = (*all)[static_cast<std::size_t>(self->count_)];
    // Builds a Parse pointer value, a dictionary naming the class and the object id.
    auto pointer = [](const std::string& className, const std::string& objectId) {
      return foundation::Value(foundation::Value::Dictionary{
          {"__type", "Pointer"}, {"className", className}, {"objectId", objectId}});
    };
    auto row = parse::Object::objectWithClassName("Saves3");
    const auto saves = wallpaper->objectForKey("savesCount");
    row->setObject(saves && saves->isNumber() ? *saves : foundation::Value(0), "count");
    row->setObject(pointer("Wallpaper", wallpaper->objectId()), "wallpaper");
    // A reference to the existing Wallpaper by id, without fetching its data first.
    auto record = parse::Object::objectWithoutDataWithClassName("Wallpaper", wallpaper->objectId());
    foundation::print("__ create " + std::to_string(self->count_));
    auto failed = [](const std::optional<foundation::Error>& error) {
      foundation::print("___ seeding stopped: " +
                        (error ? error->localizedDescription : std::string("not saved")));
    };
    // One save of both, the row first: the wallpaper's pointer needs the row's new id.
    row->saveInBackgroundWithBlock([weak, row, record, pointer, failed](
                                       bool saved, std::optional<foundation::Error> error) {
      if (!saved) return failed(error);
      record->setObject(pointer("Saves3", row->objectId()), "saves");
      record->saveInBackgroundWithBlock([weak, failed](bool saved, std::optional<foundation::Error> error) {
        if (!saved) return failed(error);
        auto self = weak.lock();
        if (!self) return;
        foundation::print("___ successSave " + std::to_string(self->count_));
        // count_ advances only after both saves went through, so an interrupted run resumes at the
        // same wallpaper.
        ++self->count_;
        self->tratata();
      });
    });
  });
}

// Fetches active LinkCategory records sorted by "sort". On failure the old list stays and the
// error is printed. Records that cannot be converted are skipped, and so are records whose scheme
// the device can already open.
void CategoriesViewController::loadLinkCategoryArray() {
  parse::Query query("LinkCategory");
  query.whereKeyEqualTo("isActive", true);
  query.orderByAscending("sort");
  std::weak_ptr<CategoriesViewController> weak = selfPointer();
  query.findObjectsInBackgroundWithBlock(
      [weak](std::optional<parse::Objects> objects, std::optional<foundation::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        if (!objects) {
          foundation::print("Discover not loaded: " +
                            (error ? error->localizedDescription : std::string("no answer")));
          return;
        }
        self->linkCategoryArray_.clear();
        auto& application = uikit::Application::sharedApplication();
        for (const auto& object : *objects) {
          auto record = WallpaperRecord::recordWithParseObject(*object);
          if (!record) continue;
          // An app already on the device is not advertised.
          const auto scheme = nonEmptyString(*record, "schemeKey");
          if (scheme && application.canOpenURL(*scheme)) continue;
          self->linkCategoryArray_.push_back(record);
        }
        // An empty result returns before any section reload is queued.
        if (self->linkCategoryArray_.empty()) return;
        // The reload runs on the main queue and is skipped when the view has not loaded, because
        // there is no table to update.
        foundation::DispatchQueue::main().async([weak] {
          auto page = weak.lock();
          if (!page || !page->isViewLoaded()) return;
          auto tableView = page->table();
          tableView->beginUpdates();
          // Only Discover is reloaded, so the other sections keep their selection and scroll.
          tableView->reloadSections({menu::kDiscoverSection}, uikit::TableViewRowAnimation::automatic);
          tableView->endUpdates();
        });
      });
}

std::vector<std::string> CategoriesViewController::getSectionHeaderNamesArray() const {
  // Indexed by section number; only the Categories title is localized.
  return {"", "Discover", localized("Categories")};
}

long CategoriesViewController::numberOfSectionsInTableView(uikit::TableView&) { return 3; }

long CategoriesViewController::numberOfRowsInSection(uikit::TableView&, long section) {
  switch (section) {
    case menu::kMainSection:
      return static_cast<long>(std::size(kFixedRows));
    case menu::kDiscoverSection:
      return static_cast<long>(linkCategoryArray_.size());
    case menu::kCategoriesSection: {
      const auto& categories = DataParseSingleton::sharedManager()->allCategories();
      // Zero while the catalogue has no categories loaded.
      return categories ? static_cast<long>(categories->size()) : 0;
    }
    default:
      return 0;
  }
}

std::string CategoriesViewController::discoverLanguageSuffix() {
  const auto languages = foundation::Locale::preferredLanguages();
  std::string language = languages.empty() ? "en" : languages.front();
  // The language subtag alone: "pt-BR" and "zh_Hans" read as "pt" and "zh"; three-letter codes stay whole.
  language = language.substr(0, language.find_first_of("-_"));
  for (auto& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!language.empty())
    language[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(language[0])));
  return language;
}

// The top-lists row gets a TableViewCell whose embedded table reports choices to topListChosen.
// Every other row is a CategoryTableViewCell, reset first because cells are reused and would
// otherwise keep a previous row's texts, arrow or callback.
std::shared_ptr<uikit::TableViewCell> CategoriesViewController::cellForRowAtIndexPath(
    uikit::TableView& tableView, const uikit::IndexPath& indexPath) {
  std::weak_ptr<CategoriesViewController> weak = selfPointer();
  if (indexPath.section == menu::kMainSection && indexPath.row == menu::kTopListsRow) {
    auto cell = std::static_pointer_cast<TableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(TableViewCell::kReuseIdentifier, indexPath));
    cell->table()->setTableFooterView(std::make_shared<uikit::View>());
    cell->setSeparatorInset({0, 0, 0, 0});
    cell->setAccessibilityIdentifier(kFixedRows[menu::kTopListsRow].accessibilityId);
    cell->setReturnBlock([weak](long row) {
      if (auto self = weak.lock()) self->topListChosen(row);
    });
    return cell;
  }

  auto cell = std::static_pointer_cast<CategoryTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(CategoryTableViewCell::kReuseIdentifier, indexPath));
  cell->resetCell();
  const auto row = static_cast<std::size_t>(indexPath.row);
  const long rows = numberOfRowsInSection(tableView, indexPath.section);
  // The last row of each section gets a zero separator inset, so its line runs edge to edge.
  const bool isLast = indexPath.row + 1 == rows;

  if (indexPath.section == menu::kMainSection) {
    const FixedRow& fixed = kFixedRows[row];
    cell->label()->setText(localized(fixed.title));
    cell->image()->setImage(uikit::Image::imageNamed(fixed.icon));
    cell->setAccessibilityIdentifier(fixed.accessibilityId);
    if (indexPath.row == menu::kPopularRow) {
      cell->arrowImageView()->setAlpha(1);
      cell->button()->setAlpha(1);
      cell->button()->setAccessibilityIdentifier("menu.popular.arrow");
      // The arrow flips isTopCountryOpen_. An empty begin/end update pair makes the table read its
      // row heights again, so the top-lists row grows or collapses with animation.
      cell->setResponseBlock([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->isTopCountryOpen_ = !self->isTopCountryOpen_;
        self->table()->beginUpdates();
        self->table()->endUpdates();
      });
    } else {
      cell->button()->setAccessibilityIdentifier("");
      // Other fixed rows clear the callback, so a reused Popular cell does not keep toggling.
      cell->setResponseBlock(nullptr);
    }
    if (indexPath.row == menu::kFavoritesRow) cell->setSeparatorInset({0, 0, 0, 0});
    return cell;
  }

  cell->setResponseBlock(nullptr);
  cell->button()->setAccessibilityIdentifier("");
  if (indexPath.section == menu::kDiscoverSection && row < linkCategoryArray_.size()) {
    const auto& record = *linkCategoryArray_[row];
    const auto title = nonEmptyString(record, "title" + discoverLanguageSuffix());
    // Tries "title" plus the language suffix (for example "titleDe"), then "titleEn", then an
    // empty string.
    cell->label()->setText(title ? *title : nonEmptyString(record, "titleEn").value_or(""));
    loadIcon(cell, nonEmptyString(record, "iconImage"));
    cell->setAccessibilityIdentifier("menu.discover." + record.objectId());
  } else if (indexPath.section == menu::kCategoriesSection) {
    const auto& categories = DataParseSingleton::sharedManager()->allCategories();
    if (categories && row < categories->size()) {
      const auto& category = *(*categories)[row];
      loadIcon(cell, nonEmptyString(category, "iconNew"));
      // Only categories flagged isNew get the NEW badge, at 0.6 alpha.
      if (category.isBoolTrueAndExist("isNew")) {
        cell->imageViewNew()->setImage(uikit::Image::imageNamed("NEW.png"));
        cell->imageViewNew()->setAlpha(0.6);
      }
      const std::string language = localized("locale");
      // The localized "locale" text picks the name key: "en" uses "name", and "de" uses "deName"
      // with "name" as the fallback, then an empty string.
      const std::string key = language == "en" ? "name" : language + "Name";
      cell->label()->setText(
          nonEmptyString(category, key).value_or(nonEmptyString(category, "name").value_or("")));
      cell->setAccessibilityIdentifier("menu.category." + category.objectId());
    }
  }
  // Applied after filling, for Discover and category rows alike.
  if (isLast) cell->setSeparatorInset({0, 0, 0, 0});
  return cell;
}

std::optional<double> CategoriesViewController::heightForHeaderInSection(uikit::TableView& tableView,
                                                                         long section) {
  if (section == menu::kMainSection) return 0.0;
  if (section == menu::kDiscoverSection && numberOfRowsInSection(tableView, section) == 0) return 0.0;
  // No header for the main section, and none for an empty Discover. Otherwise 25 points, scaled on
  // phones: a 375-point-wide screen gives about 22.6.
  return isIPad() ? 25.0 : getScreenWidth() / 414 * 25;
}

std::shared_ptr<uikit::View> CategoriesViewController::viewForHeaderInSection(uikit::TableView& tableView,
                                                                              long section) {
  // The same height as the delegate reports, so the label can be centered inside it.
  const double height = heightForHeaderInSection(tableView, section).value_or(0);
  const bool dark = DataParseSingleton::isDarkTheme();
  auto header = std::make_shared<uikit::View>(uikit::Rect(0, 0, tableView.frame().width(), height));
  header->setBackgroundColor(dark ? uikit::Color(0, 0, 0, 0.5) : uikit::Color(1, 1, 1, 0.5));
  if (section == menu::kDiscoverSection && numberOfRowsInSection(tableView, section) == 0)
    header->setAlpha(0);
  auto label = std::make_shared<uikit::Label>();
  const double size = isIPad() ? 14 : getScreenWidth() / 414 * 14;
  label->setFont(uikit::Font::fontWithName("SFUIDisplay-Semibold", size)
                     .value_or(uikit::Font::systemFontOfSize(size, uikit::FontWeight::semibold)));
  const auto names = getSectionHeaderNamesArray();
  label->setText(section >= 0 && static_cast<std::size_t>(section) < names.size()
                     ? names[static_cast<std::size_t>(section)]
                     : "");
  label->setTextColor(dark ? uikit::Color::whiteColor()
                           : uikit::Color(109 / 255.0, 106 / 255.0, 110 / 255.0, 1));
  label->sizeToFit();
  uikit::Rect frame = label->frame();
  // The label sits 8 points from the left, centered vertically; a 25-point header with a 17-point
  // label puts it at y = 4.
  frame.origin = {8, (height - frame.height()) / 2};
  label->setFrame(frame);
  header->addSubview(label);
  return header;
}

std::optional<double> CategoriesViewController::heightForFooterInSection(uikit::TableView&, long) {
  // numeric_limits<double>::min is the smallest positive double (about 2.2e-308), not zero and not
  // the most negative value.
  return std::numeric_limits<double>::min();
}

std::optional<double> CategoriesViewController::heightForRowAtIndexPath(uikit::TableView&,
                                                                        const uikit::IndexPath& indexPath) {
  const double height = standardRowHeight();
  if (indexPath.section == menu::kMainSection && indexPath.row == menu::kTopListsRow) {
    // While closed, the top-lists row has zero height. Open, it is kTopListCount standard rows
    // tall: for example 5 lists of 44-point rows make 220.
    return isTopCountryOpen_ ? height * menu::kTopListCount : 0.0;
  }
  return height;
}

void CategoriesViewController::topListChosen(long row) {
  // Row 10 of the top-list section differs from the path of any row chosen through the embedded
  // table, so the real choice below always counts as a change.
  lastIndex_ = menu::path(menu::kTopListSection, 10);
  auto catalogue = DataParseSingleton::sharedManager();
  // Recorded first, so the choice always counts as a change and the pager goes back to the top.
  catalogue->setLastCategoryIndexPath(lastIndex_);
  // The main table's highlight is removed, since the selection now lives in the embedded table.
  if (auto selected = table()->indexPathForSelectedRow()) table()->deselectRowAtIndexPath(*selected, false);
  closeDrawer();
  // The actual row chosen goes to the catalogue along with the drawer, which may be null.
  catalogue->updateCurrentArray(menu::path(menu::kTopListSection, row), drawer());
}

// Shows the category interstitial only when the ad exists and is ready, the minimal-timeout check
// passes, and the category timer has expired. After showing, the timer is set to now plus
// adsDisabledBetweenChangeCategory seconds: with 60, no category ad is shown for the next minute.
void CategoriesViewController::showCategoryInterstitial() {
  auto catalogue = DataParseSingleton::sharedManager();
  auto& defaults = foundation::UserDefaults::standard();
  const auto until = defaults.objectForKey(kCategoryTimerKey);
  // A missing or non-date value never blocks.
  const bool timerBlocks = until && until->isDate() && *until->ifDate() > foundation::Date::now();
  const auto& ad = catalogue->interstitial();
  if (!ad || !ad->isReady()) return;
  // Asked even when the category timer then blocks: a YES records the time.
  if (!canShowInterstitialWithMinimalTimeout() || timerBlocks) return;
  ad->setType(InterstitialType::category);
  auto deck = drawer();
  // Presented from the drawer's center controller, or from null when there is no drawer.
  ad->presentFromRootViewController(deck ? deck->centerController() : nullptr);
  FirebaseAnalyticsSender::sendAnalyticsToFirebase(AdPlacementEvent::category_change_ad, false);
  defaults.setObject(foundation::Date::now().dateByAddingTimeInterval(
                         static_cast<double>(catalogue->adsDisabledBetweenChangeCategory())),
                     kCategoryTimerKey);
  // Written through at once, so the timer holds even if the app ends soon after.
  defaults.synchronize();
}

void CategoriesViewController::openDiscoverRecord(long row) {
  // The row was captured before a delay, and the list may have been reloaded since, so it is
  // checked against the current size.
  if (row < 0 || static_cast<std::size_t>(row) >= linkCategoryArray_.size()) return;
  const auto& record = *linkCategoryArray_[static_cast<std::size_t>(row)];
  auto catalogue = DataParseSingleton::sharedManager();
  // An appStoreId, whatever its type, opens the store sheet through integerValue and wins over any
  // url.
  if (const auto appStoreId = record.objectForKey("appStoreId")) {
    catalogue->openStoreProductViewControllerWithITunesItemIdentifier(appStoreId->integerValue(),
                                                                      AppShell::firstCenterViewController());
    return;
  }
  // A record without a url passes an empty string to openURL.
  catalogue->openURL(nonEmptyString(record, "url").value_or(""), selfPointer());
}

// Removes the Favorites highlight and puts back the previous one: inside the embedded table when
// the previous choice was a top list (and an inner selection was saved), otherwise in the main
// table.
void CategoriesViewController::restoreHighlight(const MenuIndexPath& previous,
                                                const std::optional<uikit::IndexPath>& innerSelection) {
  auto tableView = table();
  tableView->deselectRowAtIndexPath(menu::path(menu::kMainSection, menu::kFavoritesRow), true);
  if (previous.section == menu::kTopListSection) {
    if (auto inner = topListsTable(); inner && innerSelection) {
      inner->selectRowAtIndexPath(*innerSelection, false, uikit::TableViewScrollPosition::top);
    }
    return;
  }
  tableView->selectRowAtIndexPath(previous, true, uikit::TableViewScrollPosition::bottom);
}

// The top-lists row itself only un-highlights, since its embedded table handles choices. The inner
// selection is captured before anything changes, for restoreHighlight. Discover rows skip the
// interstitial and open after kDiscoverOpenDelay. Other rows try the interstitial, handle empty
// Favorites, and switch lists only on a change.
void CategoriesViewController::didSelectRowAtIndexPath(uikit::TableView& tableView,
                                                       const uikit::IndexPath& indexPath) {
  Logger::categoryChanged();
  if (indexPath.section == menu::kMainSection && indexPath.row == menu::kTopListsRow) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    return;
  }
  std::optional<uikit::IndexPath> innerSelection;
  if (auto inner = topListsTable()) innerSelection = inner->indexPathForSelectedRow();
  closeDrawer();
  if (indexPath.section != menu::kDiscoverSection) showCategoryInterstitial();

  if (indexPath.section == menu::kDiscoverSection) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    std::weak_ptr<CategoriesViewController> weak = selfPointer();
    const long row = indexPath.row;
    foundation::DispatchQueue::main().asyncAfter(kDiscoverOpenDelay, [weak, row] {
      if (auto self = weak.lock()) self->openDiscoverRecord(row);
    });
    return;
  }

  auto catalogue = DataParseSingleton::sharedManager();
  const MenuIndexPath previous = catalogue->lastCategoryIndexPath();
  // Compares the stored MenuIndexPath with the tapped index path, so tapping the current category
  // again does nothing after the interstitial attempt.
  const bool isChange = previous != indexPath;
  if (indexPath.section == menu::kMainSection && indexPath.row == menu::kFavoritesRow) {
    const auto favorites = DataParseSingleton::convertArrayBack(
        foundation::UserDefaults::standard().objectForKey(kFavoritesKey));
    if (favorites.empty()) {
      // Nothing to show: the popup says so; the list, the highlight and the watch stay as they were.
      restoreHighlight(previous, innerSelection);
      if (isChange) catalogue->updateCurrentArray(indexPath, drawer());
      return;
    }
  }
  if (!isChange) return;
  const long categoryCount = numberOfRowsInSection(tableView, menu::kCategoriesSection);
  // A category row past the loaded count is ignored and not sent to the catalogue.
  if (indexPath.section == menu::kCategoriesSection && indexPath.row >= categoryCount) return;
  catalogue->updateCurrentArray(indexPath, drawer());
  // The watch hears only of selections that actually switched the list.
  tellWatch(indexPath.row, indexPath.section);
}

}  // namespace tesvane
