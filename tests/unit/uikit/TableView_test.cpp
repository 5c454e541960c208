/*
 * Tests a table view against Settings, which serves as both data source and delegate. Settings has
 * two sections of rows, each row 100 high unless overridden in heights, with 30-high headers, and
 * it logs every cell request and selection. The fixture shows a root controller, adds a 375×300
 * table with a registered "row" cell class and lets the run loop go idle, so the first layout is
 * done before each test. Tests check visible rows at several offsets, cell lookup limited to
 * visible rows, selection order, height updates that keep cells, and section reloads.
 */
#include <map>
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "platform/uikit/TableView.h"

using namespace uikit;

namespace {

// Two sections of settings rows; row heights can be changed between updates.
class Settings : public TableViewDataSource, public TableViewDelegate {
 public:
  std::vector<std::vector<std::string>> rows{{"Rate", "Share", "Restore"}, {"Terms", "Privacy"}};
  // Per-row height overrides; a path with no entry gets 100.
  std::map<IndexPath, double> heights;
  std::vector<std::string> log;

  long numberOfSectionsInTableView(TableView&) override { return long(rows.size()); }
  long numberOfRowsInSection(TableView&, long s) override { return long(rows[std::size_t(s)].size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tv, const IndexPath& ip) override {
    auto cell = tv.dequeueReusableCellWithIdentifier("row", ip);
    cell->textLabel()->setText(rows[std::size_t(ip.section)][std::size_t(ip.row)]);
    log.push_back("cell " + std::to_string(ip.section) + "." + std::to_string(ip.row));
    return cell;
  }
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
    auto it = heights.find(ip);
    return it == heights.end() ? std::optional<double>(100) : std::optional<double>(it->second);
  }
  std::optional<double> heightForHeaderInSection(TableView&, long) override { return 30; }
  // Notes whether the table already reports ip as selected when the delegate is told.
  void didSelectRowAtIndexPath(TableView& tv, const IndexPath& ip) override {
    auto sel = tv.indexPathForSelectedRow();
    log.push_back("select " + std::to_string(ip.section) + "." + std::to_string(ip.row) +
                  (sel && *sel == ip ? " (selected)" : ""));
  }
};

class TableViewTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    auto root = std::make_shared<ViewController>();
    show(root);
    // The 300-point height is the viewport the offset cases are measured against.
    table = std::make_shared<TableView>(Rect(0, 0, 375, 300));
    table->registerClass<TableViewCell>("row");
    settings = std::make_shared<Settings>();
    table->setDataSource(settings);
    table->setDelegate(settings);
    root->view()->addSubview(table);
    runUntilIdle();
  }
  std::vector<std::string> visibleRows() {
    std::vector<std::string> out;
    for (auto& ip : table->indexPathsForVisibleRows()) {
      out.push_back(std::to_string(ip.section) + "." + std::to_string(ip.row));
    }
    return out;
  }
  std::shared_ptr<TableView> table;
  std::shared_ptr<Settings> settings;
};

struct OffsetCase {
  double offset;
  std::vector<std::string> visible;
};

class TableOffsetTest : public TableViewTest, public ::testing::WithParamInterface<OffsetCase> {};

// Section 0: header 0-30, rows 30-130-230-330; section 1: header 330-360, rows 360-460-560.
TEST_P(TableOffsetTest, VisibleRowsFollowHeightsAndOffset) {
  // With the viewport from offset to offset+300: at 130, row 0.0 ends exactly at 130 and is left
  // out; at 260, rows 0.2 (230-330) through 1.1 (460-560) show. The content height is 330+30+200 =
  // 560.
  table->setContentOffset(Point{0, GetParam().offset});
  EXPECT_EQ(visibleRows(), GetParam().visible);
  EXPECT_EQ(table->contentSize().height, 560);
}

INSTANTIATE_TEST_SUITE_P(Offsets, TableOffsetTest,
                         ::testing::Values(OffsetCase{0, {"0.0", "0.1", "0.2"}},
                                           OffsetCase{100, {"0.0", "0.1", "0.2", "1.0"}},
                                           OffsetCase{130, {"0.1", "0.2", "1.0"}},
                                           OffsetCase{260, {"0.2", "1.0", "1.1"}}));

TEST_F(TableViewTest, CellForRowAnswersVisibleRowsOnly) {
  // forRow takes row then section: row 2 of section 0 is on screen at offset 0, while row 1 of
  // section 1 is not, yet its rect is still computed.
  EXPECT_NE(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0)), nullptr);
  EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(1, 1)), nullptr);
  EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(1, 1)), Rect(0, 460, 375, 100));
}

// The delegate sees the path already selected. Selecting row 7, past the end of section 0, changes
// nothing. Selecting 0.0 replaces 0.1 and clears that cell's selected state.
TEST_F(TableViewTest, TapSelectsBeforeTellingTheDelegateAndIgnoresPathsOutside) {
  settings->log.clear();
  EXPECT_TRUE(table->tapRow(IndexPath::forRow(1, 0)));
  EXPECT_EQ(settings->log, std::vector<std::string>{"select 0.1 (selected)"});
  EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0))->isSelected());
  table->selectRowAtIndexPath(IndexPath::forRow(7, 0), false, TableViewScrollPosition::none);
  EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector<IndexPath>{IndexPath::forRow(1, 0)});
  table->selectRowAtIndexPath(IndexPath::forRow(0, 0), false, TableViewScrollPosition::none);
  EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector<IndexPath>{IndexPath::forRow(0, 0)});
  EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0))->isSelected());
}

// With row 0.0 at 30 high, the rows sit at 30-60, 60-160 and 160-260, section 1's header at
// 260-290 and row 1.0 from 290. Row 1.0 enters the 300-high view, so it is the only cell
// requested, and the old cell for 0.0 is kept and resized.
TEST_F(TableViewTest, UpdatesRequeryHeightsAndKeepCells) {
  auto before = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
  settings->heights[IndexPath::forRow(0, 0)] = 30;
  settings->log.clear();
  table->beginUpdates();
  table->endUpdates();
  EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)), before);
  EXPECT_EQ(before->frame(), Rect(0, 30, 375, 30));
  EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 1)).minY(), 290);
  // Only the row that came into view was asked for.
  EXPECT_EQ(settings->log, std::vector<std::string>{"cell 1.0"});
}

// After the reload, section 0 holds one row at 30-130 and section 1 moves up to 160-360, so all
// three rows are requested. cellForRowAtIndexPath here sets only the text, so the checkmark seen
// afterwards comes from the cell's earlier state.
TEST_F(TableViewTest, ReloadedSectionAsksAgainAndPooledCellsKeepTheirState) {
  auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
  cell->setAccessoryType(TableViewCellAccessoryType::checkmark);
  settings->rows[0] = {"Only"};
  settings->log.clear();
  table->reloadSections({0}, TableViewRowAnimation::none);
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  EXPECT_EQ(settings->log, (std::vector<std::string>{"cell 0.0", "cell 1.0", "cell 1.1"}));
  auto again = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
  EXPECT_EQ(again->textLabel()->text(), "Only");
  EXPECT_EQ(again->accessoryType(), TableViewCellAccessoryType::checkmark);
}

}  // namespace
