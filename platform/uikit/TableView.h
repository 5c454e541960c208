/*
 * Declares the table view, a ScrollView subclass that turns row counts from a TableViewDataSource
 * and heights from a TableViewDelegate into positioned rows. Cells exist only for visible rows,
 * and the rest are pooled by reuse identifier. Setters that affect layout mark the table for
 * reload, while the separator and selection setters only store their value. Private state falls
 * into three groups: registrations and pools for cell reuse, visible_ for the rows now shown, and
 * rowCounts_ with geometry_ for layout, which are rebuilt together.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"

namespace uikit {

// Style changes only the default section header and footer heights.
enum class TableViewStyle { plain, grouped };
enum class TableViewScrollPosition { none, top, middle, bottom };
enum class TableViewRowAnimation { fade, right, left, top, bottom, none, middle, automatic };
enum class TableViewCellSeparatorStyle { none, singleLine };

// Rows in sections, laid out from their heights; only visible rows have cells.
class TableView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;

  explicit TableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::plain);
  std::string className() const override { return "TableView"; }
  TableViewStyle style() const { return style_; }

  // Locks the weak reference; the result is null once the data source is gone, and the table then
  // has no rows.
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::weak_ptr<TableViewDataSource>& d);
  void setDelegate(const std::weak_ptr<ScrollViewDelegate>& d) override;
  // Null when the delegate that was set is not a TableViewDelegate.
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h);
  double sectionHeaderHeight() const { return headerHeight_; }
  void setSectionHeaderHeight(double h);
  double sectionFooterHeight() const { return footerHeight_; }
  void setSectionFooterHeight(double h);
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
  std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(const std::shared_ptr<View>& v);
  std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(const std::shared_ptr<View>& v);
  std::optional<Color> separatorColor() const { return separatorColor_; }
  void setSeparatorColor(std::optional<Color> c) { separatorColor_ = c; }
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets e) { separatorInset_ = e; }
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; }
  bool allowsSelection() const { return allowsSelection_; }
  // Read by tapRow and touchesEnded; selectRowAtIndexPath does not check it.
  void setAllowsSelection(bool a) { allowsSelection_ = a; }

  void registerClass(CellFactory factory, const std::string& identifier);
  template <class T>
  void registerClass(const std::string& identifier) {
    // Builds T with its default constructor.
    registerClass([] { return std::make_shared<T>(); }, identifier);
  }
  void registerNib(const std::string& nibName, const std::string& identifier);
  // A pooled cell as it is, or a new registered one; none when nothing is registered under the identifier.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // Always a cell; an unregistered identifier aborts.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                   const IndexPath& indexPath);

  long numberOfSections();
  long numberOfRowsInSection(long section);
  void reloadData();
  // Reads the row counts of the given sections again and gives their visible rows new cells.
  void reloadSections(const std::set<long>& sections, TableViewRowAnimation animation);
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  // Heights are asked again at endUpdates; visible cells stay the same objects.
  void beginUpdates();
  void endUpdates();

  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  // Visible rows only.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& ip);
  std::optional<IndexPath> indexPathForCell(const std::shared_ptr<TableViewCell>& cell);
  std::optional<IndexPath> indexPathForRowAtPoint(Point p);
  Rect rectForRowAtIndexPath(const IndexPath& ip);
  void scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated);

  // Single selection; paths outside the table are ignored.
  void selectRowAtIndexPath(const std::optional<IndexPath>& ip, bool animated,
                            TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& ip, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const;
  // Test hook: selects the row, then tells the delegate.
  bool tapRow(const IndexPath& ip);

  void layoutSubviews() override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  std::vector<std::shared_ptr<View>> subviewsForDump() const override;

 protected:
  void contentOffsetDidChange() override;
  void boundsSizeDidChange(Size oldSize) override;

 private:
  // Holds either a factory or, when the factory is empty, a nib name to load from.
  struct Registration {
    CellFactory factory;
    std::string nibName;
  };
  // Positions in content coordinates, in top-to-bottom order: header, rows, footer.
  struct SectionGeometry {
    double headerY = 0, headerHeight = 0;
    std::vector<double> rowY;  // rowY[i] = top of row i; rowY[n] = end of the rows
    double footerY = 0, footerHeight = 0;
  };
  void ensureLoaded();
  void reloadNow();
  void computeGeometry();
  // reconfigureAll, or a section listed in reconfigureSections, forces fresh cells for rows that
  // are already visible.
  void updateVisible(bool reconfigureAll, const std::set<long>& reconfigureSections = {});
  std::shared_ptr<TableViewCell> configure(const IndexPath& ip);
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  bool valid(const IndexPath& ip) const;
  void userSelect(const IndexPath& ip);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = 44;
  double headerHeight_ = 0;
  double footerHeight_ = 0;
  double estimatedRowHeight_ = 0;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  std::optional<Color> separatorColor_;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::singleLine;
  bool allowsSelection_ = true;
  // Keyed by reuse identifier.
  std::map<std::string, Registration> registrations_;
  // Cells not on screen, hidden but still subviews; each vector is used as a stack.
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  // Maps each on-screen row to its cell; configure takes a cell out of every pool before it goes
  // in here.
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  // Keyed by section and rebuilt on each full reload.
  std::map<long, std::shared_ptr<View>> headers_;
  std::map<long, std::shared_ptr<View>> footers_;
  // One entry per section, each clamped to at least 0; the vector's size is the section count.
  std::vector<long> rowCounts_;
  // Matches rowCounts_ entry for entry after computeGeometry.
  std::vector<SectionGeometry> geometry_;
  std::optional<IndexPath> selected_;
  // Starts true so the first layout or query loads from the data source.
  bool needsReload_ = true;
  // Set only while updateVisible runs.
  bool updating_ = false;
  // Depth of nested beginUpdates calls.
  int updatesDepth_ = 0;
};

}  // namespace uikit
