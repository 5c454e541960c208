/*
 * Tests the left side menu, a tab controller built from the Main storyboard and placed in the test
 * shell's drawer. SetUp configures the languages and the fake Parse server with link apps, records
 * the categories page's watch updates and images-loaded notifications, then loads two wallpapers
 * and two categories. The categories tests cover choosing rows, expanding top lists, the
 * empty-favourites popup, vanished rows, the tratata seeding writes and interstitial spacing. The
 * remaining tests cover tab switching, the discover section, dark images, the iPad blur, the info
 * and about pages and late icons. SettingsTest drives the cache picker, switches and cache row.
 */
#include <filesystem>
#include <fstream>

#include "PopupsFixture.h"
#include "ads/InterstitialAd.h"
#include "catalogue/DeviceGlobals.h"
#include "menu/AboutViewController.h"
#include "menu/CacheTableViewCell.h"
#include "menu/CategoriesViewController.h"
#include "menu/CategoryTableViewCell.h"
#include "menu/InfoViewController.h"
#include "menu/PickerTableViewCell.h"
#include "menu/SettingsTableViewCell.h"
#include "menu/SettingsViewController.h"
#include "menu/TabBarController.h"
#include "menu/TableViewCell.h"
#include "platform/admob/AdSimulator.h"
#include "platform/admob/FullScreenAdViewController.h"
#include "platform/firebase/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/FakeImageFetcher.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/Parse.h"
#include "platform/safari/SafariViewController.h"
#include "platform/safari/WebView.h"
#include "platform/storekit/StoreProductViewController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/VisualEffectView.h"
#include "resources/MenuInterfaceFiles.h"
#include "support/ScopedDevice.h"

using namespace popups_test;
using foundation::IndexPath;
using foundation::Value;

namespace {

foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }

// Builds a record of the given class and id, setting each given field on it.
tesvane::WallpaperRecordPtr record(const std::string& className, const std::string& id,
                                   const Value::Dictionary& values = {}) {
  auto r = std::make_shared<tesvane::WallpaperRecord>(className, id);
  for (const auto& [key, value] : values) r->setObject(value, key);
  return r;
}

// The side menu as the application builds it, on the left of the test shell's drawer, opened.
class SideMenuTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    // German is preferred, so a link with a German title shows that title, and one without falls
    // back to its English title.
    foundation::Locale::setPreferredLanguages(std::vector<std::string>{"de-AT", "en"});
    parse::Parse::initializeWithConfiguration("app-id", "client-key", "http://parse.test/parse/tesvane-new");
    server = parse::FakeServer::install();
    // The first link's scheme names this installed app, so that link is left out of the discover
    // list.
    uikit::Application::sharedApplication().installApp("installed");
    server->answerFind(
        "LinkCategory",
        {Value(Value::Dictionary{
             {"objectId", "L1"}, {"schemeKey", "installed://"}, {"titleEn", "Mine"}, {"appStoreId", 11}}),
         Value(Value::Dictionary{{"objectId", "L2"},
                                 {"schemeKey", "other://"},
                                 {"titleEn", "Other"},
                                 {"titleDe", "Andere"},
                                 {"appStoreId", 42}}),
         Value(Value::Dictionary{{"objectId", "L3"},
                                 {"schemeKey", "sister://"},
                                 {"titleEn", "Sister"},
                                 {"titleFi", "Sisar"},
                                 {"url", "https://sister.test/app"}})});
    // The updater receives row then section, so the pair is swapped into IndexPath{section, row}.
    tesvane::CategoriesViewController::setWatchCategoryUpdater([this](long row, long section) {
      watch.push_back(IndexPath{section, row});
    });
    tesvane::registerMenuInterfaceFiles();
    menu = std::dynamic_pointer_cast<tesvane::TabBarController>(
        uikit::Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier("leftMenu"));
    ASSERT_TRUE(menu);
    shell_->deck->setLeftController(menu);
    catalogue_->setAllWallpapers(std::make_shared<tesvane::WallpaperRecords>(
        tesvane::WallpaperRecords{record("Wallpaper", "w1", {{"order", 2}, {"categories", "c1"}}),
                                  record("Wallpaper", "w2", {{"order", 1}, {"categories", "c2"}})}));
    // The wallpapers are also written to defaults under the versioned key, in the catalogue's
    // array form.
    defaults().setObject(tesvane::DataParseSingleton::convertArray(*catalogue_->allWallpapers()),
                         tesvane::DataParseSingleton::versionedKey("kSaveAll_%@"));
    catalogue_->setAllCategories(std::make_shared<tesvane::WallpaperRecords>(tesvane::WallpaperRecords{
        record("Category", "c1", {{"name", "Nature"}}), record("Category", "c2", {{"name", "Cars"}})}));
    // Each images-loaded notification appends its object's boolean, so tests can count and inspect
    // loads.
    observer = foundation::NotificationCenter::defaultCenter().addObserverForName(
        tesvane::kImagesLoadedNotification, foundation::ObjectFilter::any(),
        foundation::NotificationCenter::Queue::Posting,
        [this](const foundation::Notification& n) { loaded.push_back(n.object.boolValue()); });
    openMenu();
  }
  void TearDown() override {
    // The observer and updater are released before the base teardown, and the server is
    // uninstalled only after it.
    observer.reset();
    tesvane::CategoriesViewController::setWatchCategoryUpdater(nullptr);
    menu.reset();
    PopupsTest::TearDown();
    server->uninstall();
    server.reset();
    foundation::Locale::setPreferredLanguages(std::nullopt);
  }

  // Removes the activity overlay from the key window, if present, so finger taps reach the
  // controls underneath.
  static void liftBusyOverlay() {
    auto window = uikit::Application::sharedApplication().keyWindow();
    if (auto overlay = window ? window->viewWithAccessibilityIdentifier("activityOverlay") : nullptr) {
      overlay->removeFromSuperview();
    }
  }
  void openMenu() {
    // An open drawer is closed first, so every call ends in the same freshly opened state on the
    // categories tab.
    if (shell_->deck->isSideOpen(uikit::ViewDeckSide::left)) {
      shell_->deck->closeSide(false);
      runFor(0.5);
    }
    menu->setSelectedIndex(tesvane::TabBarController::kCategoriesIndex);
    shell_->deck->openSide(uikit::ViewDeckSide::left, false);
    runFor(1);
  }
  // Index 2 of the tab controllers is the categories page.
  std::shared_ptr<tesvane::CategoriesViewController> categories() {
    return std::dynamic_pointer_cast<tesvane::CategoriesViewController>(menu->viewControllers()[2]);
  }
  std::shared_ptr<uikit::TableView> table() { return categories()->table(); }
  void choose(IndexPath path) {
    ASSERT_TRUE(table()->tapRow(path));
    runFor(1);
  }
  std::optional<IndexPath> highlighted() { return table()->indexPathForSelectedRow(); }
  // Like answerPopup, but for the popup on any screen, and it advances a full second afterwards.
  bool answerOn(const std::shared_ptr<uikit::ViewController>& screen, const std::string& title) {
    auto button = buttonTitled(popupOn(screen), title);
    if (!button) return false;
    button->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
    runFor(1);
    return true;
  }
  // The popular row sits at section 0, row 2, and its button opens and closes the top lists below
  // it.
  std::shared_ptr<tesvane::CategoryTableViewCell> popularRow() {
    return std::dynamic_pointer_cast<tesvane::CategoryTableViewCell>(table()->cellForRowAtIndexPath({0, 2}));
  }

  std::shared_ptr<parse::FakeServer> server;
  std::shared_ptr<tesvane::TabBarController> menu;
  std::vector<IndexPath> watch;
  std::vector<bool> loaded;
  foundation::ObserverToken observer;
};

TEST_F(SideMenuTest, EachEntrySelectsItsListAndIsHighlightedWhenTheMenuComesBack) {
  struct Case {
    IndexPath path;
    const char* categoryId;
  };
  // Fixed rows in section 0 select the ids "0", "1" and "2" by row. Section 2 rows select the
  // category with that objectId, so {2, 1} gives c2.
  const Case cases[] = {{{0, 1}, "1"}, {{0, 2}, "2"}, {{2, 1}, "c2"}, {{0, 0}, "0"}, {{2, 0}, "c1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.categoryId);
    watch.clear();
    choose(c.path);
    EXPECT_FALSE(shell_->deck->isSideOpen(uikit::ViewDeckSide::left));
    EXPECT_EQ(catalogue_->lastCategoryIndexPath(), c.path);
    EXPECT_EQ(catalogue_->currentCategoryId(), c.categoryId);
    // Each choice is sent to the watch exactly once, with its own path.
    EXPECT_EQ(watch, std::vector<IndexPath>{c.path});
    openMenu();
    EXPECT_EQ(highlighted(), c.path);
  }
  // The list already shown: nothing changes, nothing goes to the watch.
  watch.clear();
  loaded.clear();
  // {2, 0} is the last choice of the loop, so choosing it again is the list already shown.
  choose({2, 0});
  EXPECT_TRUE(watch.empty());
  EXPECT_TRUE(loaded.empty());
}

TEST_F(SideMenuTest, TopListsOpenWithTheArrowAndAlwaysScrollToTheTop) {
  auto topRow = IndexPath{0, 3};
  // The top-list row has zero height until the popular row's arrow is tapped.
  EXPECT_EQ(table()->rectForRowAtIndexPath(topRow).height(), 0);
  auto popular = popularRow();
  ASSERT_TRUE(popular);
  popular->button()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runFor(0.5);
  EXPECT_TRUE(categories()->isTopCountryOpen());
  EXPECT_GT(table()->rectForRowAtIndexPath(topRow).height(), 0);

  auto top = std::dynamic_pointer_cast<tesvane::TableViewCell>(table()->cellForRowAtIndexPath(topRow));
  ASSERT_TRUE(top);
  EXPECT_EQ(top->namesArray().size(), 10u);
  EXPECT_EQ(top->namesArray()[1], "Top Last Month");
  EXPECT_EQ(top->namesArray()[9], "Top Other World");
  // The inner table is as wide as the menu's row, not the screen.
  table()->layoutIfNeeded();
  EXPECT_EQ(top->table()->frame().size.width, top->contentView()->bounds().size.width);
  EXPECT_LE(top->table()->frame().size.width, table()->frame().size.width);
  // The same inner row is tapped twice; both taps reload and record section 10, row 4, and the
  // loaded list records two true values.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(top->table()->tapRow({0, 4}));
    runFor(1);
    EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (IndexPath{10, 4}));
  }
  EXPECT_EQ(loaded, (std::vector<bool>{true, true}));
  // Inner top-list choices are not sent to the watch.
  EXPECT_TRUE(watch.empty());

  // The inner choice stays highlighted inside the row; another entry clears it.
  openMenu();
  top = std::dynamic_pointer_cast<tesvane::TableViewCell>(table()->cellForRowAtIndexPath(topRow));
  EXPECT_EQ(top->table()->indexPathForSelectedRow(), (IndexPath{0, 4}));
  choose({0, 1});
  openMenu();
  // After choosing an outer row, the inner table no longer has a selection.
  EXPECT_FALSE(top->table()->indexPathForSelectedRow());

  popular->button()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runFor(0.5);
  EXPECT_FALSE(categories()->isTopCountryOpen());
  // Closing the top lists turns the arrow's transform back to an x-scale of 1.
  EXPECT_NEAR(popular->arrowImageView()->transform().a, 1, 1e-9);
}

TEST_F(SideMenuTest, FavouritesWithNoneShowThePopupAndChangeNothingElse) {
  choose({2, 1});
  openMenu();
  watch.clear();
  loaded.clear();
  choose({0, 4});
  // With no favourites the popup appears on the drawer controller, not on the home screen.
  ASSERT_TRUE(popupOn(shell_->deck));
  EXPECT_TRUE(answerOn(shell_->deck, "OK"));
  // Answering the popup leaves the previous choice, highlight, watch and loads all as they were.
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (IndexPath{2, 1}));
  EXPECT_EQ(catalogue_->currentCategoryId(), "c2");
  EXPECT_TRUE(watch.empty());
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(highlighted(), (IndexPath{2, 1}));

  // After a top list, the inner row is highlighted again.
  openMenu();
  popularRow()->button()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runFor(0.5);
  auto top = std::dynamic_pointer_cast<tesvane::TableViewCell>(table()->cellForRowAtIndexPath({0, 3}));
  ASSERT_TRUE(top);
  ASSERT_TRUE(top->table()->tapRow({0, 6}));
  runFor(1);
  openMenu();
  choose({0, 4});
  EXPECT_TRUE(answerOn(shell_->deck, "OK"));
  // After an inner top-list choice, the favourites popup keeps section 10, row 6, with no outer
  // row highlighted and the inner row still selected.
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (IndexPath{10, 6}));
  EXPECT_FALSE(highlighted());
  EXPECT_EQ(top->table()->indexPathForSelectedRow(), (IndexPath{0, 6}));
}

TEST_F(SideMenuTest, ACategoryRowGoneFromTheListIsNoChange) {
  choose({0, 1});
  openMenu();
  watch.clear();
  // The last category is removed from the shared list without a reload, so its row can still be
  // tapped.
  catalogue_->allCategories()->pop_back();
  ASSERT_TRUE(table()->tapRow({2, 1}));
  runFor(1);
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (IndexPath{0, 1}));
  EXPECT_TRUE(watch.empty());
}

TEST_F(SideMenuTest, TheSeedingRoutineWritesACounterRowForEachWallpaperOneAfterAnother) {
  // The first wallpaper gets 7 saves; the second has no savesCount field.
  catalogue_->allWallpapers()->front()->setObject(Value(7), "savesCount");
  // Two POST answers are scripted, one per created counter row, each giving the objectId that the
  // following PUT links to.
  server->script("POST", "classes/Saves3",
                 {{Value(Value::Dictionary{{"objectId", "S1"}, {"createdAt", "2026-01-01T00:00:00.000Z"}}),
                   std::nullopt},
                  {Value(Value::Dictionary{{"objectId", "S2"}, {"createdAt", "2026-01-01T00:00:00.000Z"}}),
                   std::nullopt}});
  for (const char* id : {"w1", "w2"}) {
    server->script("PUT", std::string("classes/Wallpaper/") + id,
                   {{Value(Value::Dictionary{{"updatedAt", "2026-01-01T00:00:00.000Z"}}), std::nullopt}});
  }
  server->clearLog();
  foundation::ConsoleCapture console;
  // tratata works through the wallpapers in list order, w1 then w2, writing a counter row and then
  // the wallpaper's link to it.
  categories()->tratata();
  runFor(0.2);
  EXPECT_TRUE(server->log().empty()) << "each step waits 0.3 s first";
  runFor(2);

  // A pointer as the Parse client encodes it.
  auto pointer = [](const std::string& className, const std::string& id) {
    return R"({"className":")" + className + R"(","objectId":")" + id + R"(","__type":"Pointer"})";
  };
  auto fields = [](const Value& v) { return v.toJson(); };
  std::vector<std::pair<std::string, Value>> writes;
  for (const auto& call : server->log()) writes.emplace_back(call.method + " " + call.path, call.parameters);
  // Exactly two counter rows are created and two wallpapers updated, and the writes alternate in
  // that order.
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0].first, "POST classes/Saves3");
  EXPECT_EQ(writes[0].second.get("count"), Value(7));
  EXPECT_EQ(fields(writes[0].second.get("wallpaper")), pointer("Wallpaper", "w1"));
  EXPECT_EQ(writes[1].first, "PUT classes/Wallpaper/w1");
  EXPECT_EQ(fields(writes[1].second.get("saves")), pointer("Saves3", "S1"));
  EXPECT_EQ(writes[2].second.get("count"), Value(0)) << "a wallpaper without saves counts 0";
  EXPECT_EQ(fields(writes[3].second.get("saves")), pointer("Saves3", "S2"));
  for (const char* line :
       {"__ create 0", "___ successSave 0", "__ create 1", "___ successSave 1", "___ the end!!!"})
    EXPECT_TRUE(console.contains(line)) << line;
  // The page's count ends at 2, one per wallpaper processed.
  EXPECT_EQ(categories()->count(), 2);
}

TEST_F(SideMenuTest, CategoryInterstitialsKeepTheirSpacing) {
  admob::AdSimulator::shared().setDefault(admob::AdOutcome::fill());
  catalogue_->loadIntersititalAd();
  runFor(0.5);
  ASSERT_TRUE(catalogue_->interstitial()->isReady());
  // Closes any full-screen ad on top and waits two seconds, reporting whether one was shown.
  auto shown = [&] {
    auto ad =
        std::dynamic_pointer_cast<admob::FullScreenAdViewController>(window_->topPresentedViewController());
    if (!ad) return false;
    ad->close();
    runFor(2);
    return true;
  };
  choose({2, 0});
  EXPECT_TRUE(shown());
  EXPECT_EQ(catalogue_->interstitial()->type(), tesvane::InterstitialType::category);
  // 10 s later: still inside the 40 s category spacing.
  runFor(10);
  openMenu();
  choose({2, 1});
  EXPECT_FALSE(shown());
  // After 40 s more the category spacing has passed, and the next choice shows an ad.
  runFor(40);
  openMenu();
  choose({0, 1});
  EXPECT_TRUE(shown());
}

// The category timer (40 s) outlasts the general spacing (20 s), and each asks on its own: a choice the
// general spacing lets through is still held by the category timer, and one that the category timer blocks
// still restarts the general spacing.
TEST_F(SideMenuTest, TheCategoryTimerHoldsAdsTheGeneralSpacingWouldAllow) {
  admob::AdSimulator::shared().setDefault(admob::AdOutcome::fill());
  catalogue_->loadIntersititalAd();
  runFor(0.5);
  ASSERT_TRUE(catalogue_->interstitial()->isReady());
  struct Step {
    // Times count from the first step's openMenu.
    double at;  // seconds after the first choice
    IndexPath row;
    bool shown;
    const char* why;
  };
  const Step steps[] = {
      {0, {2, 0}, true, "the first choice"},
      {25, {2, 1}, false, "past the general 20 s, inside the category 40 s"},
      {41,
       {0, 1},
       false,
       "past the category 40 s, but the blocked choice at 25 s restarted the general 20 s"},
      {46, {0, 0}, true, "past both"},
  };
  std::optional<foundation::Date> start;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.why);
    openMenu();
    // The start is taken on the first pass only, after its menu opens, so later steps measure from
    // the same moment.
    if (!start) start = foundation::Date::now();
    const double elapsed = foundation::Date::now().timeIntervalSinceDate(*start);
    // Guards against earlier waits having already overrun this step's time, since the clock cannot
    // go back.
    ASSERT_LE(elapsed, step.at);
    runFor(step.at - elapsed);
    // Each step needs an ad ready, so an ad that fails to appear is down to the spacing and not an
    // empty slot.
    ASSERT_TRUE(catalogue_->interstitial()->isReady());
    choose(step.row);
    auto ad =
        std::dynamic_pointer_cast<admob::FullScreenAdViewController>(window_->topPresentedViewController());
    EXPECT_EQ(bool(ad), step.shown);
    if (ad) {
      EXPECT_EQ(catalogue_->interstitial()->type(), tesvane::InterstitialType::category);
      ad->close();
      runFor(2);
    }
  }
}

TEST_F(SideMenuTest, SwipesStopAtEitherEndAndTheSamePageRunsNoTransition) {
  menu->tappedLeftButton();
  // The left button on the last page (index 2) stays there; the right button on page 0 stays at 0;
  // left from 0 moves to 1.
  EXPECT_EQ(menu->selectedIndex(), 2u);
  menu->setSelectedIndex(0);
  menu->tappedRightButton();
  EXPECT_EQ(menu->selectedIndex(), 0u);
  menu->tappedLeftButton();
  EXPECT_EQ(menu->selectedIndex(), 1u);
  // Selecting the page already shown is refused.
  EXPECT_FALSE(menu->shouldSelectViewController(*menu, menu->viewControllers()[1]));
  EXPECT_TRUE(menu->tapTab(2));
  runFor(0.5);
  EXPECT_EQ(menu->selectedIndex(), 2u);
  // A finger on a tab's button switches as the delegate's transition says, found by its English title (the
  // fixture's busy overlay, left by its sync, taken away first).
  liftBusyOverlay();
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("Settings"));
  runFor(0.5);
  EXPECT_EQ(menu->selectedIndex(), 0u);
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("Categories"));
  runFor(0.5);
  EXPECT_EQ(menu->selectedIndex(), 2u);
  // One blur, however many pages loaded; on a phone it has the first page's frame.
  int blurs = 0;
  // Counts blur views among the menu's direct subviews only.
  for (const auto& v : menu->view()->subviews()) blurs += v->tag() == tesvane::TabBarController::kBlurViewTag;
  EXPECT_EQ(blurs, 1);
  const uikit::Rect blur = menu->view()->viewWithTag(tesvane::TabBarController::kBlurViewTag)->frame();
  const uikit::Rect page = categories()->view()->frame();
  EXPECT_EQ(blur.width(), page.width());
  EXPECT_EQ(blur.height(), page.height());
}

TEST_F(SideMenuTest, DiscoverListsTheAppsNotInstalledAndOpensOneLater) {
  // Only the two links whose apps are not installed are listed.
  ASSERT_EQ(categories()->linkCategoryArray().size(), 2u);
  auto titleOf = [&](IndexPath path) {
    auto cell =
        std::dynamic_pointer_cast<tesvane::CategoryTableViewCell>(table()->cellForRowAtIndexPath(path));
    return cell ? cell->label()->text() : std::string("(not shown)");
  };
  EXPECT_EQ(titleOf({1, 0}), "Andere");
  EXPECT_EQ(titleOf({1, 1}), "Sister");
  EXPECT_GT(categories()->heightForHeaderInSection(*table(), 1).value_or(0), 0);

  choose({0, 1});
  openMenu();
  loaded.clear();
  watch.clear();
  ASSERT_TRUE(table()->tapRow({1, 0}));
  // At 0.3 s the store sheet has not loaded; by 1.3 s it has loaded app id 42.
  runFor(0.3);
  EXPECT_TRUE(storekit::StoreProductViewController::log().empty());
  runFor(1);
  ASSERT_FALSE(storekit::StoreProductViewController::log().empty());
  EXPECT_EQ(storekit::StoreProductViewController::log().front(), "load 42");
  // Opening a discover entry leaves the chosen category, loads and watch untouched.
  EXPECT_EQ(catalogue_->lastCategoryIndexPath(), (IndexPath{0, 1}));
  EXPECT_TRUE(loaded.empty());
  EXPECT_TRUE(watch.empty());

  auto sheet =
      std::dynamic_pointer_cast<storekit::StoreProductViewController>(window_->topPresentedViewController());
  ASSERT_TRUE(sheet);
  sheet->tapDone();
  runFor(1);
  openMenu();
  // The second link has no store id but has a web address, which opens in Safari.
  ASSERT_TRUE(table()->tapRow({1, 1}));
  runFor(1);
  EXPECT_EQ(safari::SafariViewController::shownURLs(), std::vector<std::string>{"https://sister.test/app"});
}

TEST_F(SideMenuTest, WithEveryAppInstalledDiscoverShowsNothing) {
  auto& app = uikit::Application::sharedApplication();
  app.installApp("other");
  app.installApp("sister");
  // A fresh categories page is loaded on its own, after both remaining apps are installed, so its
  // list is built with all three installed.
  auto page = std::make_shared<tesvane::CategoriesViewController>();
  page->loadViewIfNeeded();
  runFor(1);
  EXPECT_TRUE(page->linkCategoryArray().empty());
  EXPECT_EQ(page->heightForHeaderInSection(*page->table(), 1), 0.0);
  // The empty discover header has zero height and an alpha of 0.
  EXPECT_EQ(page->viewForHeaderInSection(*page->table(), 1)->alpha(), 0);
}

TEST_F(SideMenuTest, DarkAppearanceUsesItsOwnImagesAndColours) {
  uikit::DeviceProfile profile = uikit::Device::currentDevice().profile();
  profile.darkStyle = true;
  // The dark profile lasts until the end of this scope.
  testing_support::ScopedDevice dark(profile);
  for (const char* name : {"Settings_b.png", "Kalto_Settings_b.png", "Kalto_Info.png"}) {
    // The images are registered before the menu is built, so the tabs pick them up as they load.
    uikit::Image::registerNamed(name, uikit::Image::solid({50, 50}, 1, 1, 1, 1));
  }
  auto tabs = std::dynamic_pointer_cast<tesvane::TabBarController>(
      uikit::Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier("leftMenu"));
  tabs->loadViewIfNeeded();
  const auto& items = tabs->tabBar()->items();
  ASSERT_EQ(items.size(), 3u);
  ASSERT_TRUE(items[0]->selectedImage());
  EXPECT_EQ(items[0]->selectedImage()->name(), "Kalto_Settings_b.png");
  // The 50x50 selected image reports a width of 25.
  EXPECT_EQ(items[0]->selectedImage()->size().width, 25);
  EXPECT_EQ(items[1]->image()->name(), "Kalto_Info.png");
  EXPECT_EQ(items[2]->titleTextAttributesForState(uikit::ControlState::normal)->foregroundColor,
            uikit::Color::whiteColor());
  EXPECT_EQ(items[2]->titleTextAttributesForState(uikit::ControlState::selected)->foregroundColor,
            uikit::Color(242 / 255.0, 161 / 255.0, 58 / 255.0, 1));
  uikit::Image::resetNamedImages();
}

TEST_F(SideMenuTest, OnIPadTheBlurIsTwiceAsHighAsTheFirstPage) {
  uikit::DeviceProfile profile = uikit::Device::currentDevice().profile();
  profile.idiom = uikit::UserInterfaceIdiom::pad;
  testing_support::ScopedDevice pad(profile);
  // The shared device globals are reset before and after, so they are computed for the pad profile
  // and not kept for later tests.
  tesvane::DeviceGlobals::resetSharedForTesting();
  auto tabs = std::dynamic_pointer_cast<tesvane::TabBarController>(
      uikit::Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier("leftMenu"));
  tabs->loadViewIfNeeded();
  // The first page is laid out above the tab bar as it loads, so it sets up the blur at that height.
  const double pageHeight = tabs->viewControllers()[2]->view()->frame().height();
  EXPECT_LT(pageHeight, uikit::Screen::mainScreen().bounds().height());
  EXPECT_EQ(tabs->view()->viewWithTag(tesvane::TabBarController::kBlurViewTag)->frame().height(),
            2 * pageHeight);
  tesvane::DeviceGlobals::resetSharedForTesting();
}

TEST_F(SideMenuTest, InfoPageVersionAboutAndLeavingTheApp) {
  foundation::Bundle::main().setInfoValue("DeveloperAppsURL",
                                          Value("itms-apps://apps.apple.com/developer/id1"));
  menu->setSelectedIndex(tesvane::TabBarController::kInfoIndex);
  runFor(0.5);
  auto navigation = std::dynamic_pointer_cast<uikit::NavigationController>(menu->viewControllers()[1]);
  auto info = std::dynamic_pointer_cast<tesvane::InfoViewController>(navigation->viewControllers().front());
  ASSERT_TRUE(info);
  // The version label shows the bundle's short version string.
  EXPECT_EQ(info->versionLabel()->text(), foundation::Bundle::main().shortVersionString());

  ASSERT_TRUE(info->table()->tapRow({0, 1}));
  // The second info row sets the key that disables the next start-up ad.
  EXPECT_TRUE(defaults().boolForKey("kDisableNextAdOnStart"));

  ASSERT_TRUE(info->table()->tapRow({0, 2}));
  runFor(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<tesvane::AboutViewController>(navigation->topViewController()));
  // While About is on top the info page's view is hidden with an alpha of 0.
  EXPECT_EQ(info->view()->alpha(), 0);
  // The page shows its title, its text and the way back, and a finger goes back by the bar's back button.
  ASSERT_FALSE(navigation->isNavigationBarHidden());
  auto bar = navigation->navigationBar();
  EXPECT_EQ(bar->titleLabel()->text(), "About");
  ASSERT_TRUE(bar->backButton());
  auto page = std::dynamic_pointer_cast<safari::WebView>(
      navigation->view()->viewWithAccessibilityIdentifier("about.page"));
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->dumpText());
  // The page text starts with the application name followed by a line break.
  EXPECT_EQ(page->dumpText()->substr(0, 9), "Tesvane\nS");
  liftBusyOverlay();
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("back"));
  runFor(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<tesvane::InfoViewController>(navigation->topViewController()));
  EXPECT_EQ(info->view()->alpha(), 1);
  // Going back restores the info view's alpha and hides the bar again.
  EXPECT_TRUE(navigation->isNavigationBarHidden());

  ASSERT_TRUE(info->table()->tapRow({0, 0}));
  runFor(1);
  // The first info row closes the drawer.
  EXPECT_FALSE(shell_->deck->isSideOpen(uikit::ViewDeckSide::left));
}

TEST_F(SideMenuTest, ALateIconNeverLandsOnARowShowingAnotherCategory) {
  auto& downloader = imagecache::ImageDownloader::sharedDownloader();
  auto fetcher = std::make_shared<imagecache::FakeImageFetcher>();
  // The fake fetcher holds each download open until finish is called, so the icon can arrive after
  // the row has changed.
  downloader.setFetcher(fetcher);
  const std::string url = "http://media.localhost/icons/c1.png";
  catalogue_->setAllCategories(std::make_shared<tesvane::WallpaperRecords>(
      tesvane::WallpaperRecords{record("Category", "c1", {{"name", "Nature"}, {"iconNew", url}})}));
  openMenu();
  runFor(0.5);
  ASSERT_TRUE(fetcher->isRunning(url));
  catalogue_->setAllCategories(std::make_shared<tesvane::WallpaperRecords>(
      tesvane::WallpaperRecords{record("Category", "c9", {{"name", "Plain"}})}));
  // The menu reopens with only the plain category, whose row reuses the place the first category's
  // icon was loading for.
  openMenu();
  fetcher->finish(url, *uikit::Image::solid({4, 4}, 1, 1, 0, 0)->pngData());
  runFor(1);
  auto row =
      std::dynamic_pointer_cast<tesvane::CategoryTableViewCell>(table()->cellForRowAtIndexPath({2, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->label()->text(), "Plain");
  // The late icon for c1 is not put on the row now showing "Plain".
  EXPECT_FALSE(row->image()->image());
  // The shared downloader is reset so the fake fetcher does not outlive the test.
  downloader.resetForTesting();
}

// ---- Settings

class SettingsTest : public SideMenuTest {
 protected:
  // Selects tab 0 and waits each time it is called, then returns that tab as the settings page.
  std::shared_ptr<tesvane::SettingsViewController> settings() {
    menu->setSelectedIndex(0);
    runFor(0.5);
    return std::dynamic_pointer_cast<tesvane::SettingsViewController>(menu->viewControllers()[0]);
  }
  template <class Cell>
  std::shared_ptr<Cell> cell(IndexPath path) {
    return std::dynamic_pointer_cast<Cell>(settings()->table()->cellForRowAtIndexPath(path));
  }
};

TEST_F(SettingsTest, CacheLimitKeysAndTheTrimTimer) {
  auto page = settings();
  // The picker row and the section 3 row both start with zero height.
  EXPECT_EQ(page->table()->rectForRowAtIndexPath({0, 1}).height(), 0);
  EXPECT_EQ(page->table()->rectForRowAtIndexPath({3, 0}).height(), 0);
  // A new picker with nothing stored selects row 4.
  EXPECT_EQ(tesvane::PickerTableViewCell::create()->picker()->selectedRowInComponent(0), 4);

  cell<tesvane::SettingsTableViewCell>({0, 0})->switchView()->toggle();
  runFor(0.5);
  auto picker = cell<tesvane::PickerTableViewCell>({0, 1});
  ASSERT_TRUE(picker);
  EXPECT_TRUE(defaults().boolForKey("kMemoryManagement"));
  EXPECT_EQ(page->table()->rectForRowAtIndexPath({0, 1}).height(), 150);
  // Enabling memory management shows the 150-pt picker row but starts no trim timer until a size
  // is chosen.
  EXPECT_FALSE(catalogue_->timer());

  struct Case {
    long row;
    std::int64_t size;
  };
  // Rows map to megabyte limits 0→250, 1→500, 2→1000, 3→3000, and kLastPickerSize stores row + 1;
  // each pick starts the timer.
  for (const Case c : {Case{1, 500}, Case{2, 1000}, Case{0, 250}, Case{3, 3000}}) {
    picker->picker()->userSelect(c.row);
    EXPECT_EQ(defaults().integerForKey("kCurrentCacheSize"), c.size);
    EXPECT_EQ(defaults().integerForKey("kLastPickerSize"), c.row + 1);
    EXPECT_TRUE(catalogue_->timer());
  }
  cell<tesvane::SettingsTableViewCell>({0, 0})->switchView()->toggle();
  // Turning the switch off stops the timer but keeps the last size.
  EXPECT_FALSE(catalogue_->timer());
  EXPECT_EQ(defaults().integerForKey("kCurrentCacheSize"), 3000);
}

TEST_F(SettingsTest, AStoredPickerRowOutOfRangeShowsUnlimited) {
  for (std::int64_t stored : {std::int64_t{9}, std::int64_t{-3}, std::int64_t{2}}) {
    defaults().setInteger(stored, "kLastPickerSize");
    auto picker = tesvane::PickerTableViewCell::create();
    // The stored value is row + 1, so 2 selects row 1, while 9 and −3 fall outside the rows and
    // select row 4.
    EXPECT_EQ(picker->picker()->selectedRowInComponent(0), stored == 2 ? 1 : 4) << stored;
  }
  EXPECT_EQ(tesvane::PickerTableViewCell::cacheSizeForRow(7), 0);
}

TEST_F(SettingsTest, SwitchesWriteTheirKeys) {
  // Both keys start true, so each toggle must write false.
  defaults().setBool(true, "kSaveToICloud");
  defaults().setBool(true, "kAutoHideTheCounter");
  auto page = settings();
  // The iCloud switch is at section 4, the counter switch at section 2.
  auto icloud = cell<tesvane::SettingsTableViewCell>({4, 0});
  ASSERT_TRUE(icloud);
  EXPECT_TRUE(icloud->switchView()->isOn());
  icloud->switchView()->toggle();
  EXPECT_FALSE(defaults().boolForKey("kSaveToICloud"));
  auto counter = cell<tesvane::SettingsTableViewCell>({2, 0});
  // Its title ends before its switch begins.
  EXPECT_EQ(counter->label()->text(), "Auto hide the counter");
  EXPECT_LE(counter->label()->frame().origin.x + counter->label()->frame().size.width,
            counter->switchView()->frame().origin.x);
  counter->switchView()->toggle();
  EXPECT_FALSE(defaults().boolForKey("kAutoHideTheCounter"));
}

TEST_F(SettingsTest, TheCacheRowShowsAndClearsTheRealImageCache) {
  // 268435456 bytes is 0.25 × 1024³, so it reads "0.25 GB"; the 5 MiB file below is 0.0049 GB,
  // which rounds to "0.00 GB".
  EXPECT_EQ(tesvane::CacheTableViewCell::sizeText(268435456), "0.25 GB");
  EXPECT_EQ(tesvane::CacheTableViewCell::sizeText(0), "0.00 GB");
  auto& cache = imagecache::ImageCache::sharedImageCache();
  cache.storeImageDataToDisk(foundation::Data(5 * 1024 * 1024, 7), "http://media.localhost/a.jpg");
  runFor(1);
  auto row = cell<tesvane::CacheTableViewCell>({1, 0});
  ASSERT_TRUE(row);
  row->update();
  runFor(1);
  EXPECT_EQ(row->labelSize()->text(), "0.00 GB");
  row->button()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runFor(1);
  // The button removes the stored file from the shared image cache on disk.
  EXPECT_FALSE(cache.diskImageDataExistsWithKey("http://media.localhost/a.jpg"));
  EXPECT_EQ(row->labelSize()->text(), "0.00 GB");
}

// A device set to Russian reads the size in its own words; analytics hears the same value on every device.
TEST_F(SettingsTest, TheCacheSizeReadsInTheDevicesLanguageAndIsReportedAlike) {
  foundation::Locale::setPreferredLanguages(std::vector<std::string>{"ru-RU"});
  // The shown text uses the device language's unit, while sizeText stays in English.
  EXPECT_EQ(tesvane::CacheTableViewCell::shownSizeText(268435456), "0.25 \u0413\u0411");
  EXPECT_EQ(tesvane::CacheTableViewCell::sizeText(268435456), "0.25 GB");
  auto row = tesvane::CacheTableViewCell::create();
  runFor(1);
  EXPECT_EQ(row->labelSize()->text(), "0.00 \u0413\u0411");
  firebase::Analytics::resetForTesting();
  row->button()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runFor(1);
  std::vector<std::string> reported;
  for (const auto& event : firebase::Analytics::sentEvents()) {
    if (event.get("name").string() == "memory_changed")
      reported.push_back(event.get("parameters").get("cache_size").string());
  }
  // Analytics receives the English size, lower-cased with an underscore, whatever the device
  // language.
  EXPECT_EQ(reported, std::vector<std::string>{"0.00_gb"});
}

// ---- About

TEST_F(SideMenuTest, TheAboutPageFillsItsPlaceholdersAndIsEmptyWithoutItsFile) {
  foundation::Bundle::main().setInfoValue("SupportEmail", Value("help@tesvane.test"));
  const std::string page = tesvane::AboutViewController::pageHTML();
  // The page is built with every placeholder replaced and the support address from the bundle put
  // in its place.
  EXPECT_EQ(page.find(" + "), std::string::npos);
  EXPECT_NE(page.find("help@tesvane.test"), std::string::npos);
  EXPECT_EQ(page.find("|email|"), std::string::npos);
  EXPECT_EQ(page.find("|authors|"), std::string::npos);
  // The page starts with the viewport meta tag.
  EXPECT_EQ(page.rfind("<meta name=\"viewport\"", 0), 0u);

  const auto empty = std::filesystem::path(home_->path()) / "no-resources";
  std::filesystem::create_directories(empty);
  const std::string root = foundation::Bundle::main().resourcesRoot();
  foundation::Bundle::main().setResourcesRoot(empty.string());
  // A resources root without the page's file gives an empty page; the real root is put back
  // afterwards.
  EXPECT_EQ(tesvane::AboutViewController::pageHTML(), "");
  foundation::Bundle::main().setResourcesRoot(root);
}

}  // namespace
