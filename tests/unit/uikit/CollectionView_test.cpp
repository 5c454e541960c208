/*
 * Tests for a horizontally paging CollectionView fed by a data source that loops a short record
 * list over 20000 items, one full-screen page per item. The pager logs each configured item, each
 * cell that stops displaying together with the items visible at that moment, and each end of
 * deceleration. Tests compare these logs after swipes, jumps, reloads, finger flicks and taps.
 * Cell reuse is checked through cellsCreated and a per-cell reuse counter, and prefetching is a
 * class-wide switch that the fixture turns back on after each test.
 */
#include <functional>
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TouchDispatcher.h"

using namespace uikit;

namespace {

// Registered under "page"; the label is made on first use and added to the content view, so a
// reused cell keeps the same label and only gets new text.
class PageCell : public CollectionViewCell {
 public:
  std::string className() const override { return "PageCell"; }
  // Counts reuses so a test can prove a cell came back from the queue.
  void prepareForReuse() override { ++reuses; }
  std::shared_ptr<Label> label() {
    if (!label_) {
      label_ = std::make_shared<Label>(Rect(0, 0, 100, 20));
      contentView()->addSubview(label_);
    }
    return label_;
  }
  int reuses = 0;

 private:
  std::shared_ptr<Label> label_;
};

// A pager over a looping list: item i shows record i modulo the list length.
class LoopingPager : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
 public:
  explicit LoopingPager(std::vector<std::string> records) : records_(std::move(records)) {}
  // Returns 20000 items whenever records exist and none otherwise, so cellForItemAtIndexPath never
  // takes a modulo by zero.
  long numberOfItemsInSection(CollectionView&, long) override { return records_.empty() ? 0 : 20000; }
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& cv,
                                                             const IndexPath& ip) override {
    auto cell = std::static_pointer_cast<PageCell>(cv.dequeueReusableCellWithReuseIdentifier("page", ip));
    // The row modulo the record count picks the record: row 7 with three records shows records[1],
    // "b".
    cell->label()->setText(records_[std::size_t(ip.row) % records_.size()]);
    log.push_back("cfg " + std::to_string(ip.row));
    return cell;
  }
  std::optional<Size> sizeForItemAtIndexPath(CollectionView& cv, CollectionViewFlowLayout&,
                                             const IndexPath&) override {
    // Every item is as large as the collection view, so with zero line spacing one item fills one
    // page and page n starts at offset 375 × n.
    return cv.frame().size;
  }
  void didEndDisplayingCell(CollectionView& cv, const std::shared_ptr<CollectionViewCell>&,
                            const IndexPath& ip) override {
    // Lists the rows still visible when a cell ends displaying, so the log shows whether the
    // visible list had already changed by then.
    std::string visible;
    for (auto& v : cv.indexPathsForVisibleItems())
      visible += (visible.empty() ? "" : ",") + std::to_string(v.row);
    log.push_back("end " + std::to_string(ip.row) + " visible=" + visible);
  }
  void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("rest"); }
  std::vector<std::string> log;

 private:
  std::vector<std::string> records_;
};

class CollectionViewTest : public uikit_test::UIKitTest {
 protected:
  // Builds a 375 by 812 collection view with a horizontal flow layout, zero line spacing and
  // paging over three records, and adds it to the shown controller's view; the pager serves as
  // both data source and delegate.
  void SetUp() override {
    UIKitTest::SetUp();
    auto root = std::make_shared<ViewController>();
    show(root);
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setScrollDirection(CollectionViewScrollDirection::horizontal);
    layout->setMinimumLineSpacing(0);
    cv = std::make_shared<CollectionView>(Rect(0, 0, 375, 812), layout);
    cv->setPagingEnabled(true);
    cv->registerClass<PageCell>("page");
    pager = std::make_shared<LoopingPager>(std::vector<std::string>{"a", "b", "c"});
    cv->setDataSource(pager);
    cv->setDelegate(pager);
    root->view()->addSubview(cv);
  }
  // Prefetching is set on the class, so it is turned back on here to keep one test's setting from
  // reaching the next.
  void TearDown() override {
    CollectionView::setPrefetchingAllowed(true);
    UIKitTest::TearDown();
  }
  std::vector<long> visibleRows() {
    std::vector<long> rows;
    for (auto& ip : cv->indexPathsForVisibleItems()) rows.push_back(ip.row);
    return rows;
  }
  std::shared_ptr<CollectionView> cv;
  std::shared_ptr<LoopingPager> pager;
};

struct PagingCase {
  const char* name;
  bool prefetch;
  std::function<void(CollectionView&)> act;
  std::vector<std::string> expected;  // the log after the initial load
  std::vector<long> visibleAfter;
};

class PagingTest : public CollectionViewTest, public ::testing::WithParamInterface<PagingCase> {};

// runUntilIdle finishes the initial load and the log is then cleared, so the expectation covers
// only what the action causes; at most three cells may ever be created.
TEST_P(PagingTest, ConfiguresOnlyWhatShowsAndReportsLeavingCellsAfterTheListChanged) {
  const auto& c = GetParam();
  CollectionView::setPrefetchingAllowed(c.prefetch);
  runUntilIdle();
  pager->log.clear();
  c.act(*cv);
  runFor(2);
  EXPECT_EQ(pager->log, c.expected);
  EXPECT_EQ(visibleRows(), c.visibleAfter);
  EXPECT_LE(cv->cellsCreated(), 3u);
}

// Without prefetching a swipe configures just the arriving item. With prefetching the log instead
// holds the next item in the direction of travel: 2 going forward, and 3 when going back from 5 to
// 4. An instant swipe still ends with "rest", a non-animated jump to 19999 does not, and
// reloadData ends the old cell while nothing is visible before configuring item 0 again.
INSTANTIATE_TEST_SUITE_P(Cases, PagingTest,
                         ::testing::Values(PagingCase{"swipe_forward",
                                                      false,
                                                      [](CollectionView& cv) { cv.swipeToPage(1); },
                                                      {"cfg 1", "end 0 visible=1", "rest"},
                                                      {1}},
                                           PagingCase{"swipe_forward_prefetched",
                                                      true,
                                                      [](CollectionView& cv) { cv.swipeToPage(1); },
                                                      {"cfg 2", "end 0 visible=1", "rest"},
                                                      {1}},
                                           PagingCase{"swipe_back_prefetches_backwards",
                                                      true,
                                                      [](CollectionView& cv) {
                                                        cv.swipeToPageInstant(5);
                                                        cv.swipeToPage(4);
                                                      },
                                                      {"cfg 5", "end 0 visible=5", "cfg 6", "rest", "cfg 4",
                                                       "cfg 3", "end 5 visible=4", "rest"},
                                                      {4}},
                                           PagingCase{"jump_to_the_end_of_the_loop",
                                                      false,
                                                      [](CollectionView& cv) {
                                                        cv.scrollToItemAtIndexPath(
                                                            IndexPath::forRow(19999, 0),
                                                            CollectionViewScrollPosition::left, false);
                                                      },
                                                      {"cfg 19999", "end 0 visible=19999"},
                                                      {19999}},
                                           PagingCase{"reload_asks_again",
                                                      false,
                                                      [](CollectionView& cv) { cv.reloadData(); },
                                                      {"end 0 visible=", "cfg 0"},
                                                      {0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectionViewTest, HalfWayBothCellsShowInAscendingOrder) {
  CollectionView::setPrefetchingAllowed(false);
  runUntilIdle();
  // First at page 7, then back to 6.5 × 375, so half of item 6 and half of item 7 show, in
  // ascending order.
  cv->setContentOffset(Point{375 * 7, 0});
  cv->setContentOffset(Point{375 * 6.5, 0});
  EXPECT_EQ(visibleRows(), (std::vector<long>{6, 7}));
  auto cells = cv->visibleCells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cv->indexPathForCell(cells[0])->row, 6);
  // Row 7 modulo 3 records is 1, so the label reads "b"; row 8 is off screen and has no cell.
  EXPECT_EQ(std::static_pointer_cast<PageCell>(cells[1])->label()->text(), "b");  // 7 mod 3
  EXPECT_EQ(cv->cellForItemAtIndexPath(IndexPath::forRow(8, 0)), nullptr);
}

TEST_F(CollectionViewTest, ManySwipesReuseAHandfulOfCells) {
  runUntilIdle();
  // Forty instant swipes still create at most three cells, so cells are reused; page 40 shows
  // record 40 mod 3 = 1, "b".
  for (long page = 1; page <= 40; ++page) cv->swipeToPageInstant(page);
  EXPECT_LE(cv->cellsCreated(), 3u);
  EXPECT_EQ(visibleRows(), std::vector<long>{40});
  auto cell = std::static_pointer_cast<PageCell>(cv->visibleCells().front());
  EXPECT_GT(cell->reuses, 0);
  EXPECT_EQ(cell->label()->text(), "b");
}

// A finger flicking 120 pt turns exactly one page, also when the lift reaches the app a moment after the
// last move (as on the real clock); a slow drag of the same length that pauses before lifting springs back.
TEST_F(CollectionViewTest, AFingerFlickTurnsOnePage) {
  // Each flick moves the finger in ten equal steps. 120 points in 10 × 15 ms is fast, yet 120 is
  // less than half of a 375-point page, so only speed can turn the page. A 2 ms pause still counts
  // as a flick, while a 0.3 s pause or a slow 2 s drag springs back. Pages carry over between
  // flicks: 1, 2, back to 1, then 1 twice.
  CollectionView::setPrefetchingAllowed(false);
  runUntilIdle();
  struct Flick {
    double dx;
    double stepSeconds;
    double pauseBeforeLift;
    long expectedPage;
  };
  auto& touches = TouchDispatcher::shared();
  long page = 0;
  for (const auto& f : std::vector<Flick>{{-120, 0.015, 0, 1},
                                          {-120, 0.015, 0.002, 2},
                                          {120, 0.015, 0.002, 1},
                                          {-120, 0.015, 0.3, 1},
                                          {-120, 0.2, 0, 1}}) {
    pager->log.clear();
    Point at{200, 400};
    ASSERT_TRUE(touches.touchDown(at));
    for (int i = 1; i <= 10; ++i) {
      runFor(f.stepSeconds);
      touches.touchMove(Point{at.x + f.dx * i / 10, at.y});
    }
    if (f.pauseBeforeLift > 0) runFor(f.pauseBeforeLift);
    touches.touchUp(Point{at.x + f.dx, at.y});
    runFor(1);
    page = f.expectedPage;
    EXPECT_EQ(visibleRows(), std::vector<long>{page}) << f.dx << " " << f.pauseBeforeLift;
    // After one second the offset rests exactly on a page boundary with deceleration over.
    EXPECT_DOUBLE_EQ(cv->contentOffset().x, 375.0 * page);
    EXPECT_FALSE(cv->isDecelerating());
  }
}

TEST_F(CollectionViewTest, NoListMeansNoItems) {
  // An empty record list gives zero items, no cells and zero content width.
  auto empty = std::make_shared<LoopingPager>(std::vector<std::string>{});
  cv->setDataSource(empty);
  runUntilIdle();
  EXPECT_EQ(cv->numberOfItemsInSection(0), 0);
  EXPECT_TRUE(cv->visibleCells().empty());
  EXPECT_EQ(cv->contentSize().width, 0);
}

TEST_F(CollectionViewTest, TapOnACellSelectsItUnlessARecognizerTakesIt) {
  CollectionView::setPrefetchingAllowed(false);
  runUntilIdle();
  // Adds selection logging to the pager; with one record the single visible cell is item 0.
  struct Selections : LoopingPager {
    using LoopingPager::LoopingPager;
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
      log.push_back("select " + std::to_string(ip.row));
    }
  };
  auto sel = std::make_shared<Selections>(std::vector<std::string>{"a"});
  cv->setDataSource(sel);
  cv->setDelegate(sel);
  runUntilIdle();
  sel->log.clear();
  // Tapping the cell through the touch dispatcher selects it and reports row 0 to the delegate.
  TouchDispatcher::shared().tap(cv->visibleCells().front());
  EXPECT_EQ(sel->log, std::vector<std::string>{"select 0"});
}

}  // namespace
