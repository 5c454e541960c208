/*
 * Tests the wallpaper grid as a home screen: which launch setting picks it, how many columns it
 * shows, what its menu button opens, how choosing a thumbnail pushes a pager with zoom
 * transitions, how the grid scrolls on return, how the pager closes, and the guards against
 * pushing with no stack or pushing twice. GridHomeTest resets the shared image cache, the
 * downloader (given a fake fetcher) and the transition animator on both sides of each test, so
 * records from one test cannot reach the next. showGrid builds a window whose root is a navigation
 * stack with a RecordingGrid at its root, then fills the catalogue and lays everything out.
 * RecordingGrid keeps each pager it makes, so a test can inspect a pager both before and after it
 * is pushed.
 */
#include "ShellFixture.h"

#include <algorithm>

#include "app/CustomNavigationController.h"
#include "browsing/WallpaperGridViewController.h"
#include "browsing/WallpaperPagerViewController.h"
#include "menu/TabBarController.h"
#include "platform/foundation/Bundle.h"
#include "platform/imagecache/FakeImageFetcher.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/TransitionAnimator.h"
#include "platform/uikit/ViewDeckController.h"
#include "platform/uikit/Window.h"
#include "support/ScopedStoryboardController.h"

namespace shell_test {

using foundation::Value;
using tesvane::WallpaperGridViewController;
using tesvane::WallpaperPagerViewController;
using uikit::IndexPath;
using uikit::TransitionModifier;

// Keeps the pagers it makes, so a test can look at what the grid handed them.
class RecordingGrid : public WallpaperGridViewController {
 public:
  // Every pager the grid has made, in order: front() is the first choice's pager and back() is the
  // latest one.
  std::vector<std::shared_ptr<WallpaperPagerViewController>> made;

 protected:
  // Calls the base makePager so the pager is built and set up the same way as in the app. It is
  // stored before being returned, so the test holds the same object the grid goes on to push.
  std::shared_ptr<WallpaperPagerViewController> makePager() override {
    made.push_back(WallpaperGridViewController::makePager());
    return made.back();
  }
};

// Counts the items the list configures.
struct ConfiguredItems : tesvane::WallpapperCollectionViewDelegate {
  // Object ids in the order updateModelStart received them; an empty vector means no item was
  // configured.
  std::vector<std::string> ids;
  void updateModelStart(const tesvane::WallpaperRecordPtr& r) override { ids.push_back(r->objectId()); }
};

class GridHomeTest : public ShellTest {
 protected:
  // Resets the shared image singletons and the animator before the test runs. The downloader gets
  // a fake fetcher, so thumbnails load without any real fetch.
  void SetUp() override {
    ShellTest::SetUp();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
    imagecache::ImageDownloader::sharedDownloader().setFetcher(
        std::make_shared<imagecache::FakeImageFetcher>());
    uikit::TransitionAnimator::shared().reset();
  }
  // Releases the window, the stack and the grid before the shared state is reset. It also clears
  // the home-screen setting, because some tests set it and it would otherwise change the next
  // launch.
  void TearDown() override {
    window_.reset();
    navigation_.reset();
    grid_.reset();
    foundation::Bundle::main().setInfoValue(WallpaperGridViewController::kHomeScreenSetting, std::nullopt);
    ShellTest::TearDown();
    // The downloader, the cache and the animator are reset once more after the base teardown, so
    // anything queued during teardown is cleared too.
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    uikit::TransitionAnimator::shared().reset();
  }

  // Records with images, so that each thumbnail carries its wallpaper's id.
  std::shared_ptr<tesvane::WallpaperRecords> setList(int count) {
    auto list = std::make_shared<tesvane::WallpaperRecords>();
    for (int i = 0; i < count; ++i) {
      // Ids run "w0", "w1", …; the thumbnail in row 2 therefore carries "w2", which the thumbnail
      // test checks as its transition id.
      const std::string id = "w" + std::to_string(i);
      list->push_back(std::make_shared<tesvane::WallpaperRecord>(
          "Wallpaper", id, std::nullopt,
          Value::Dictionary{{"ipadRetina_RU", Value("http://media.test/img/" + id + ".jpg")}}));
    }
    // Publishing the list to the catalogue is what gives the grid its records.
    catalogue_->setCurrentWallpappers(list);
    return list;
  }

  // The grid at the root of a centre stack in a window, filled with `count` wallpapers and laid out.
  void showGrid(int count) {
    grid_ = std::make_shared<RecordingGrid>();
    navigation_ = std::make_shared<tesvane::CustomNavigationController>(grid_);
    // Hides the navigation bar without animation, so the grid fills the window from its top edge.
    navigation_->setNavigationBarHidden(true, false);
    window_ = std::make_shared<uikit::Window>(uikit::Screen::mainScreen().bounds());
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    // Lets the window's setup run before any records exist; the list comes in only after this.
    runUntilIdle();
    list_ = setList(count);
    postImagesLoaded(true);
    layOutGrid();
  }
  // Lays out from the outside in (window, grid view, collection view) and then runs pending work.
  // The test after a pop calls this again so that the set of visible rows is current.
  void layOutGrid() {
    window_->layoutIfNeeded();
    grid_->view()->layoutIfNeeded();
    grid_->collectionView()->layoutIfNeeded();
    runUntilIdle();
  }
  // Calls the uikit::CollectionView base method by name, so any override in the grid's collection
  // view is skipped. The result is null when the row has no cell or the cell is some other type,
  // because dynamic_pointer_cast gives null.
  std::shared_ptr<tesvane::NewWallpapersCollectionViewCell> cellAt(long row) {
    auto list = grid_->collectionView();
    return std::dynamic_pointer_cast<tesvane::NewWallpapersCollectionViewCell>(
        list->uikit::CollectionView::cellForItemAtIndexPath(IndexPath::forRow(row, 0)));
  }

  std::shared_ptr<RecordingGrid> grid_;
  std::shared_ptr<tesvane::CustomNavigationController> navigation_;
  std::shared_ptr<uikit::Window> window_;
  std::shared_ptr<tesvane::WallpaperRecords> list_;
};

// Only the value "grid" gives a grid home screen. No setting, "pager" and the unknown "mosaic" all
// give the pager.
TEST_F(GridHomeTest, TheLaunchSettingChoosesTheHomeScreen) {
  struct Case {
    std::optional<std::string> setting;
    bool grid;
  };
  for (const auto& c :
       {Case{std::nullopt, false}, Case{"pager", false}, Case{"grid", true}, Case{"mosaic", false}}) {
    // A fresh process for each case, so each launch reads only that case's setting.
    newProcess();
    foundation::Bundle::main().setInfoValue(
        WallpaperGridViewController::kHomeScreenSetting,
        c.setting ? std::optional<Value>(Value(*c.setting)) : std::nullopt);
    launch();
    auto home = app_->homeScreen();
    ASSERT_TRUE(home);
    auto grid = std::dynamic_pointer_cast<WallpaperGridViewController>(home);
    EXPECT_EQ(static_cast<bool>(grid), c.grid) << c.setting.value_or("(none)");
    // A pager made at launch must not be in grid mode: it has no back-to-grid image and no pan
    // recognizer on its view.
    if (auto pager = std::dynamic_pointer_cast<WallpaperPagerViewController>(home)) {
      // The launch's pager is no grid-mode pager.
      EXPECT_FALSE(pager->isGridMode());
      auto menu = pager->leftMenuButton()->imageForState(uikit::ControlState::normal);
      EXPECT_TRUE(!menu || menu->name() != "BackToGrid.png");
      EXPECT_TRUE(pager->view()->gestureRecognizers().empty() ||
                  std::find(pager->view()->gestureRecognizers().begin(),
                            pager->view()->gestureRecognizers().end(),
                            pager->panGR()) == pager->view()->gestureRecognizers().end());
    }
    // The home screen is exactly one of the two kinds: a pager when no grid is expected, and not a
    // pager when one is.
    EXPECT_EQ(!std::dynamic_pointer_cast<WallpaperPagerViewController>(home), c.grid);
    // A grid home screen sits at the root of its stack, with small cells, prefetching off and its
    // right constraint in place.
    if (grid) {
      EXPECT_EQ(grid->navigationController()->viewControllers().front(), grid);
      EXPECT_FALSE(grid->collectionView()->isBig());
      EXPECT_FALSE(grid->collectionView()->isPrefetchingEnabled());
      EXPECT_TRUE(grid->rightCollectionViewConstraint());
    }
    // Runs five seconds of the test clock, so the timers this launch started fire within this
    // case.
    runFor(5);
  }
}

// The number of cells whose top edge is at 0 counts the first row: 3 on the default phone profile
// and 4 on a 768×1024 pad.
TEST_F(GridHomeTest, ThreeColumnsOnAPhoneAndFourOnAnIPad) {
  struct Case {
    bool iPad;
    std::size_t columns;
  };
  for (const auto& c : {Case{false, 3}, Case{true, 4}}) {
    uikit::DeviceProfile profile;
    if (c.iPad) {
      profile.idiom = uikit::UserInterfaceIdiom::pad;
      profile.screenSize = {768, 1024};
    }
    useDevice(profile);
    // Sets the column setting to 0 before each case, and again after the loop, so a value from one
    // profile is not carried into the next case or test.
    tesvane::WallpapesCollectionView::setColumns(0);
    showGrid(20);
    auto cells = grid_->collectionView()->visibleCells();
    auto firstRow =
        std::count_if(cells.begin(), cells.end(), [](const auto& cell) { return cell->frame().minY() == 0; });
    EXPECT_EQ(static_cast<std::size_t>(firstRow), c.columns) << (c.iPad ? "iPad" : "phone");
    // Drops this case's grid, so the next showGrid builds a new one under the new device profile.
    window_.reset();
    navigation_.reset();
    grid_.reset();
  }
  tesvane::WallpapesCollectionView::setColumns(0);
}

// The grid's menu button opens the side menu on its Categories page, as the pager's does.
TEST_F(GridHomeTest, TheMenuButtonOpensTheCategories) {
  // Sets the setting so that the launch puts the grid on the home screen.
  foundation::Bundle::main().setInfoValue(WallpaperGridViewController::kHomeScreenSetting, Value("grid"));
  // A side menu of three plain pages, whatever an earlier test left registered.
  testing_support::ScopedStoryboardController menu("Main", "leftMenu", [] {
    auto tabs = std::make_shared<tesvane::TabBarController>();
    tabs->setViewControllers({std::make_shared<uikit::ViewController>(),
                              std::make_shared<uikit::ViewController>(),
                              std::make_shared<uikit::ViewController>()});
    return tabs;
  });
  // The scoped storyboard controller has to be in place before launch, because the side menu is
  // built from the "leftMenu" entry it registers.
  launch();
  auto grid = std::dynamic_pointer_cast<WallpaperGridViewController>(app_->homeScreen());
  ASSERT_TRUE(grid);
  runFor(5);
  // Simulates a tap on the grid's menu button.
  grid->leftMenuButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runFor(1);
  // The class-wide menu flag and the view deck must both report the left side as open.
  EXPECT_TRUE(tesvane::BasicWallpapperViewController::leftMenuOpen());
  EXPECT_TRUE(app_->viewDeckController()->isSideOpen(uikit::ViewDeckSide::left));
  auto tabs = std::dynamic_pointer_cast<uikit::TabBarController>(app_->tabbar());
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->selectedIndex(), tesvane::TabBarController::kCategoriesIndex);
}

// Choosing a thumbnail sets the transition options at once, while the stack still holds only the
// grid. The push happens on a later turn.
TEST_F(GridHomeTest, ChoosingAThumbnailOpensThePagerOnItWithAZoom) {
  showGrid(12);
  auto list = grid_->collectionView();
  // At least six visible cells means at least two rows of three on the phone profile.
  ASSERT_GE(list->visibleCells().size(), 6u);
  // The third wallpaper of the first row.
  ASSERT_TRUE(list->tapItem(IndexPath::forRow(2, 0)));

  // Set in the same turn, before the push.
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
  for (const auto& cell : list->visibleCells()) {
    auto wallpaper = std::dynamic_pointer_cast<tesvane::NewWallpapersCollectionViewCell>(cell);
    ASSERT_TRUE(wallpaper);
    const auto& options = wallpaper->image()->transitionOptions();
    // The chosen cell has no modifiers and the id "w2", so its image can match the pager's. Every
    // other cell fades and scales to 0.8.
    if (list->indexPathForCell(cell)->row == 2) {
      EXPECT_TRUE(options.modifiers.empty());
      EXPECT_EQ(options.transitionId, "w2");
    } else {
      EXPECT_EQ(options.modifiers, (std::vector<TransitionModifier>{TransitionModifier::fade(),
                                                                    TransitionModifier::scale(0.8)}));
    }
  }
  // The grid's own collection view cascades its cells bottom to top, with a step of 0.01.
  EXPECT_EQ(list->transitionOptions().modifiers, std::vector<TransitionModifier>{TransitionModifier::cascade(
                                                     0.01, uikit::CascadeDirection::bottomToTop, true)});
  // Exactly one pager is made, selected on row 2, in grid mode, and presented over the current
  // context.
  ASSERT_EQ(grid_->made.size(), 1u);
  auto pager = grid_->made.front();
  EXPECT_EQ(pager->selectedIndex(), IndexPath::forRow(2, 0));
  EXPECT_TRUE(pager->isGridMode());
  EXPECT_EQ(pager->modalPresentationStyle(), uikit::ModalPresentationStyle::overCurrentContext);
  // The grid's own records in its order, not a fresh read of the catalogue.
  ASSERT_TRUE(pager->array());
  EXPECT_EQ(*pager->array(), *list->array());
  // Emptying the catalogue after the choice must leave all 12 of the pager's records in place.
  catalogue_->setCurrentWallpappers(std::make_shared<tesvane::WallpaperRecords>());
  EXPECT_EQ(pager->array()->size(), 12u);

  // Lets the deferred push run; afterwards the pager sits on top of a stack of two.
  runFor(1);
  ASSERT_EQ(navigation_->viewControllers().size(), 2u);
  EXPECT_EQ(navigation_->topViewController(), pager);
  // The animator's latest record must be an animated fade push from the grid class to the pager
  // class.
  const auto& push = uikit::TransitionAnimator::shared().records().back();
  EXPECT_EQ(push.kind, uikit::TransitionAnimator::Kind::push);
  EXPECT_EQ(push.toClass, "WallpaperPagerViewController");
  EXPECT_EQ(push.fromClass, "WallpaperGridViewController");
  EXPECT_EQ(push.animationType, "fade");
  EXPECT_TRUE(push.animated);

  // In grid mode the pager's menu button leads back and a pan on its view closes it.
  auto back = pager->leftMenuButton()->imageForState(uikit::ControlState::normal);
  // The pager's menu button shows the back-to-grid image, and its pan recognizer is attached to
  // its view.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name(), "BackToGrid.png");
  const auto& recognizers = pager->view()->gestureRecognizers();
  EXPECT_NE(std::find(recognizers.begin(), recognizers.end(), pager->panGR()), recognizers.end());
}

// Back from the pager, the grid shows the wallpaper the pager showed last at its top; the pager's list
// repeats, so a row past its end is the same wallpaper as its row within the list.
TEST_F(GridHomeTest, ReturningFromThePagerScrollsTheGridToItsLastWallpaper) {
  struct Case {
    int count;
    long pagerRow;
    long wallpaper;  // the grid's row of the wallpaper
    long firstRow;   // the first row of the grid's row of three that holds it
  };
  // The grid has three columns, so the row group starts at wallpaper − wallpaper % 3. With 40
  // items, pager row 25 is wallpaper 25, in the group starting at 24. With 30 items, pager row 35
  // wraps to 35 − 30 = 5, in the group starting at 3; pager row 60 wraps to 0, in the group
  // starting at 0.
  for (const Case& c : {Case{40, 25, 25, 24}, Case{30, 35, 5, 3}, Case{30, 60, 0, 0}}) {
    showGrid(c.count);
    auto grid = grid_->collectionView();
    ASSERT_TRUE(grid->tapItem(IndexPath::forRow(1, 0)));
    runFor(1);
    auto pager = grid_->made.back();
    ASSERT_EQ(navigation_->topViewController(), pager);
    // The pager paged on.
    auto pages = pager->collectionView();
    // Gives the pager's collection view big pages and the test's list, then lays it out, so that
    // an offset of n page widths lands on row n.
    pages->setIsBig(true);
    pages->updateScroll();
    pages->updateArray(list_);
    pages->layoutIfNeeded();
    tesvane::BasicWallpapperViewController::setScrollDirection(
        tesvane::BasicWallpapperViewController::ScrollDirection::down);
    // A horizontal offset of pagerRow × page width; for example 35 widths puts row 35 first.
    pages->setContentOffset({static_cast<double>(c.pagerRow) * pages->bounds().width(), 0}, false);
    pages->layoutIfNeeded();
    // Confirms the pager really stands on the case's row before the return.
    ASSERT_EQ(pages->firstVisibleRow(), c.pagerRow);
    // The grid stands elsewhere before the return.
    grid->scrollToItemAtIndexPath(IndexPath::forRow(c.count - 1, 0),
                                  uikit::CollectionViewScrollPosition::bottom, false);

    // An animated pop, followed by a turn of the clock and a fresh layout, so the grid's visible
    // rows reflect where the grid scrolled.
    navigation_->popViewControllerAnimated(true);
    runFor(1);
    layOutGrid();
    ASSERT_EQ(navigation_->topViewController(), grid_);
    // The grid's first visible row must be the start of the three-wide group that holds the
    // wallpaper, and that wallpaper must be among the visible items.
    EXPECT_EQ(grid->firstVisibleRow(), c.firstRow) << c.pagerRow << " of " << c.count;
    auto rows = grid->indexPathsForVisibleItems();
    EXPECT_NE(std::find(rows.begin(), rows.end(), IndexPath::forRow(c.wallpaper, 0)), rows.end());
    // On return, both the grid and the pager's pages cascade top to bottom with a step of 0.01,
    // followed by a 0.25 delay.
    const auto cascade = TransitionModifier::cascade(0.01, uikit::CascadeDirection::topToBottom, false);
    EXPECT_EQ(grid->transitionOptions().modifiers,
              (std::vector<TransitionModifier>{cascade, TransitionModifier::delay(0.25)}));
    EXPECT_EQ(pages->transitionOptions().modifiers,
              (std::vector<TransitionModifier>{cascade, TransitionModifier::delay(0.25)}));
  }
}

// The pager pushed from the grid closes back to it with a swipe down, or with its back button.
TEST_F(GridHomeTest, ThePagerClosesBackToTheGridBySwipingDownOrItsBackButton) {
  showGrid(12);
  // The swipe runs first and the button second, on the same grid; each pass taps row 4 again, so
  // made.back() is that pass's pager.
  for (bool swipe : {true, false}) {
    ASSERT_TRUE(grid_->collectionView()->tapItem(IndexPath::forRow(4, 0)));
    runFor(1);
    auto pager = grid_->made.back();
    ASSERT_EQ(navigation_->topViewController(), pager);
    // Lays out the pager's view and lets a second pass, so the swipe has a laid-out view to land
    // on.
    pager->view()->layoutIfNeeded();
    runFor(1);
    if (swipe) {
      ASSERT_TRUE(uikit::TouchDispatcher::shared().swipe(pager->view(), uikit::SwipeDirection::down));
    } else {
      pager->leftMenuButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
    }
    runFor(2);
    // Either way, the stack must be back to just the grid, and the left menu must not be flagged
    // as open.
    EXPECT_EQ(navigation_->topViewController(), grid_) << (swipe ? "swipe" : "button");
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_FALSE(tesvane::BasicWallpapperViewController::leftMenuOpen());
    if (swipe) {
      // Only the swipe goes through the interactive transition, and its record must end as
      // "finished".
      EXPECT_EQ(uikit::TransitionAnimator::shared().records().back().outcome, "finished");
    }
  }
}

// A selection when the screen has no navigation stack, or has gone before the next turn, pushes nothing.
TEST_F(GridHomeTest, ASelectionWithNowhereToPushDoesNothingMore) {
  showGrid(6);
  // A grid that is in no navigation stack: view() loads its view, and openPager still makes a
  // pager, which never gets a parent.
  auto outside = std::make_shared<RecordingGrid>();
  outside->view();
  outside->openPager(IndexPath::forRow(1, 0));
  runFor(1);
  ASSERT_EQ(outside->made.size(), 1u);
  EXPECT_FALSE(outside->made.front()->parentViewController());

  // Makes a pager and then drops the window, the stack and the grid before the next turn. The
  // grid's weak pointer expiring shows the pending push does not keep the grid alive, and the
  // pager, still held here, is never added anywhere.
  grid_->openPager(IndexPath::forRow(1, 0));
  auto pager = grid_->made.back();
  window_.reset();
  navigation_.reset();
  std::weak_ptr<RecordingGrid> gone = grid_;
  grid_.reset();
  runFor(1);
  EXPECT_TRUE(gone.expired());
  EXPECT_FALSE(pager->parentViewController());
}

// Two quick choices open one pager, so that its back button still leads to the grid.
TEST_F(GridHomeTest, ASecondChoiceBeforeThePagerIsUpOpensNoSecondPager) {
  showGrid(12);
  auto list = grid_->collectionView();
  // Both taps happen in the same turn, before the deferred push has run.
  ASSERT_TRUE(list->tapItem(IndexPath::forRow(1, 0)));
  ASSERT_TRUE(list->tapItem(IndexPath::forRow(5, 0)));
  runFor(1);
  // One push only, and the pager on top is the first choice's. Its back button then returns to the
  // grid.
  ASSERT_EQ(navigation_->viewControllers().size(), 2u);
  EXPECT_EQ(navigation_->topViewController(), grid_->made.front());
  grid_->made.front()->leftMenuButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runFor(1);
  EXPECT_EQ(navigation_->topViewController(), grid_);
}

TEST_F(GridHomeTest, OnlyVisibleNativeAdItemsAreReloaded) {
  showGrid(12);
  auto configured = std::make_shared<ConfiguredItems>();
  // Replaces the collection view's delegate with a recorder of configured ids.
  grid_->collectionView()->setCollectionViewDelegate(configured);
  // With no ad-tagged view in any cell, reloading the visible items configures nothing.
  grid_->reloadVisibleItems();
  EXPECT_TRUE(configured->ids.empty());

  // A subview carrying the native-ad tag in cell 4's content view makes that item, and only that
  // item, reload. The recorder therefore sees exactly "w4".
  auto ad = std::make_shared<uikit::View>();
  ad->setTag(tesvane::WallpapesCollectionView::kNativeAdTag);
  cellAt(4)->contentView()->addSubview(ad);
  grid_->reloadVisibleItems();
  EXPECT_EQ(configured->ids, std::vector<std::string>{"w4"});
}

}  // namespace shell_test
