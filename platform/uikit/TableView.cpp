/*
 * Lays out a scrolling list of rows grouped in sections and keeps cells only for the rows inside
 * the current bounds. Row counts come from the data source, and heights come from the delegate or
 * from the table's defaults. reloadData only marks the table dirty; the real reload (reloadNow)
 * runs on the next layout pass or on the first query that calls ensureLoaded. reloadNow fills
 * rowCounts_ and the section header and footer views. computeGeometry turns heights into
 * per-section y offsets, and updateVisible binary-searches those offsets against the bounds to
 * decide which rows get cells, pooling the cells that leave by reuse identifier. Selection is a
 * single optional index path in selected_, pushed onto whichever cell shows that row.
 */
#include "platform/uikit/TableView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/Console.h"
#include "platform/uikit/FatalError.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Nib.h"

namespace uikit {

// Grouped style gives 18-point default section header and footer heights; plain keeps the 0
// defaults from the header.
TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  if (style == TableViewStyle::grouped) {
    headerHeight_ = 18;
    footerHeight_ = 18;
  }
  setAlwaysBounceVertical(true);
}

// The table does not own the data source, and changing it marks the table for a full reload
// instead of reloading at once.
void TableView::setDataSource(const std::weak_ptr<TableViewDataSource>& d) {
  dataSource_ = d;
  reloadData();
}

// The same object goes to ScrollView for scroll callbacks and is also cast to TableViewDelegate;
// if it is not one, tableDelegate_ stays empty and heights and section views fall back to the
// table's own values.
void TableView::setDelegate(const std::weak_ptr<ScrollViewDelegate>& d) {
  ScrollView::setDelegate(d);
  tableDelegate_ = std::dynamic_pointer_cast<TableViewDelegate>(d.lock());
  reloadData();
}

// Each height setter only marks the table for reload, so a new height takes effect at the next
// layout or query.
void TableView::setRowHeight(double h) {
  rowHeight_ = h;
  reloadData();
}
void TableView::setSectionHeaderHeight(double h) {
  headerHeight_ = h;
  reloadData();
}
void TableView::setSectionFooterHeight(double h) {
  footerHeight_ = h;
  reloadData();
}

// The previous header view is detached before the new one is added; computeGeometry later keeps
// its own height and sets only its origin and width.
void TableView::setTableHeaderView(const std::shared_ptr<View>& v) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = v;
  if (v) addSubview(v);
  reloadData();
}

void TableView::setTableFooterView(const std::shared_ptr<View>& v) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = v;
  if (v) addSubview(v);
  reloadData();
}

// ---- registration and reuse ----

void TableView::registerClass(CellFactory factory, const std::string& identifier) {
  // Registering an identifier again replaces the earlier registration; an empty nib name marks a
  // factory registration.
  registrations_[identifier] = Registration{std::move(factory), ""};
}

void TableView::registerNib(const std::string& nibName, const std::string& identifier) {
  // A null factory tells dequeue to load the cell from the named interface file instead.
  registrations_[identifier] = Registration{nullptr, nibName};
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  // operator[] creates an empty pool for an identifier seen for the first time.
  auto& pool = pool_[identifier];
  // Pooled cells are taken last-in first-out and get prepareForReuse; a new cell is built only
  // when the pool is empty.
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = registrations_.find(identifier);
  if (it == registrations_.end()) return nullptr;
  std::shared_ptr<TableViewCell> cell =
      it->second.factory ? it->second.factory() : Nib::loadFirst<TableViewCell>(it->second.nibName);
  if (!cell) {
    // A registration that yields no cell stops the program here.
    fatalError("interface file " + it->second.nibName + " holds no table view cell");
  }
  // Stamping the identifier lets enqueue put the cell back into this same pool, and calling
  // contentView() makes sure the content view exists before the caller fills it.
  cell->setReuseIdentifier(identifier);
  cell->contentView();
  return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                            const IndexPath&) {
  // Wraps the one-argument form but aborts instead of returning null.
  auto cell = dequeueReusableCellWithIdentifier(identifier);
  if (!cell) {
    fatalError("unable to dequeue a cell with identifier " + identifier +
               " - register a class or an interface file for it");
  }
  return cell;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  if (!cell) return;
  // The cell is hidden rather than removed, so it stays a subview and can be shown again without
  // being re-added.
  cell->setHidden(true);
  auto& pool = pool_[cell->reuseIdentifier()];
  // The find keeps a cell from entering its pool twice, which would let two rows be handed the
  // same cell.
  if (std::find(pool.begin(), pool.end(), cell) == pool.end()) pool.push_back(cell);
}

// ---- data and geometry ----

void TableView::reloadData() {
  // Deferred: while needsReload_ is set, updateVisible and the partial reloads do nothing until
  // reloadNow runs.
  needsReload_ = true;
  setNeedsLayout();
}

void TableView::ensureLoaded() {
  if (needsReload_) reloadNow();
}

long TableView::numberOfSections() {
  // Queries load first, so they never read counts or geometry from before a reloadData.
  ensureLoaded();
  return long(rowCounts_.size());
}

long TableView::numberOfRowsInSection(long section) {
  ensureLoaded();
  // A section outside the range answers 0 instead of failing.
  return section >= 0 && section < long(rowCounts_.size()) ? rowCounts_[std::size_t(section)] : 0;
}

// Checks against the counts from the last reload, not against the data source.
bool TableView::valid(const IndexPath& ip) const {
  return ip.section >= 0 && ip.section < long(rowCounts_.size()) && ip.row >= 0 &&
         ip.row < rowCounts_[std::size_t(ip.section)];
}

// Example: a 50-high table header view and one section with 2 rows of 44 and 0 header and footer
// heights gives headerY 50, rowY {50, 94, 138}, footerY 138 and a content height of 138 plus any
// footer view height.
void TableView::computeGeometry() {
  auto d = tableDelegate();
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  double w = bounds().width();
  if (tableHeaderView_) tableHeaderView_->setFrame(Rect(0, 0, w, y));
  geometry_.assign(rowCounts_.size(), SectionGeometry{});
  for (std::size_t s = 0; s < rowCounts_.size(); ++s) {
    auto& g = geometry_[s];
    g.headerY = y;
    // A delegate answer overrides the default for that section; nullopt, or no delegate, uses
    // headerHeight_.
    g.headerHeight = (d ? d->heightForHeaderInSection(*this, long(s)) : std::nullopt).value_or(headerHeight_);
    y += g.headerHeight;
    // There is one more entry than there are rows, so row i's height is rowY[i+1] - rowY[i] and
    // the last entry marks where the rows end.
    g.rowY.resize(std::size_t(rowCounts_[s]) + 1);
    for (long r = 0; r < rowCounts_[s]; ++r) {
      g.rowY[std::size_t(r)] = y;
      y += (d ? d->heightForRowAtIndexPath(*this, IndexPath::forRow(r, long(s))) : std::nullopt)
               .value_or(rowHeight_);
    }
    g.rowY.back() = y;
    g.footerY = y;
    g.footerHeight = (d ? d->heightForFooterInSection(*this, long(s)) : std::nullopt).value_or(footerHeight_);
    y += g.footerHeight;
  }
  if (tableFooterView_) {
    double h = tableFooterView_->frame().height();
    tableFooterView_->setFrame(Rect(0, y, w, h));
    y += h;
  }
  // Content height is the sum of all section headers, rows and footers plus both table views.
  setContentSize(Size{w, y});
  // Section header and footer views.
  for (auto& [s, v] : headers_) {
    // Views whose section lies beyond the current geometry are not moved.
    if (s < long(geometry_.size()))
      v->setFrame(Rect(0, geometry_[std::size_t(s)].headerY, w, geometry_[std::size_t(s)].headerHeight));
  }
  for (auto& [s, v] : footers_) {
    if (s < long(geometry_.size()))
      v->setFrame(Rect(0, geometry_[std::size_t(s)].footerY, w, geometry_[std::size_t(s)].footerHeight));
  }
}

void TableView::reloadNow() {
  // Holds a reference to the table while data source and delegate callbacks run, so the table
  // stays alive for the whole reload.
  auto keep = self<TableView>();
  // Cleared first, so a data source that calls back into a query using ensureLoaded does not
  // re-enter reloadNow.
  needsReload_ = false;
  rowCounts_.clear();
  if (auto ds = dataSource()) {
    // Negative counts are clamped to 0, and with no data source the table has no sections.
    long sections = std::max(0L, ds->numberOfSectionsInTableView(*this));
    for (long s = 0; s < sections; ++s)
      rowCounts_.push_back(std::max(0L, ds->numberOfRowsInSection(*this, s)));
  }
  // Section views are rebuilt from scratch on each full reload.
  for (auto& [s, v] : headers_) v->removeFromSuperview();
  for (auto& [s, v] : footers_) v->removeFromSuperview();
  headers_.clear();
  footers_.clear();
  auto d = tableDelegate();
  auto ds = dataSource();
  for (long s = 0; s < long(rowCounts_.size()); ++s) {
    std::shared_ptr<View> header = d ? d->viewForHeaderInSection(*this, s) : nullptr;
    // A delegate view wins; otherwise a title from the data source becomes a plain Label header.
    // Footers have no title fallback.
    if (!header && ds) {
      if (auto title = ds->titleForHeaderInSection(*this, s)) {
        auto label = std::make_shared<Label>();
        label->setText(*title);
        header = label;
      }
    }
    if (header) {
      headers_[s] = header;
      addSubview(header);
    }
    if (auto footer = d ? d->viewForFooterInSection(*this, s) : nullptr) {
      footers_[s] = footer;
      addSubview(footer);
    }
  }
  // A selection past the new counts is dropped, while one still in range is kept even if the data
  // behind it moved.
  if (selected_ && !valid(*selected_)) selected_.reset();
  computeGeometry();
  // true asks the data source again for every visible row, even rows that keep their place.
  updateVisible(true);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) {
  ensureLoaded();
  // An invalid path gives an empty Rect.
  if (!valid(ip)) return Rect();
  const auto& g = geometry_[std::size_t(ip.section)];
  double top = g.rowY[std::size_t(ip.row)];
  return Rect(0, top, bounds().width(), g.rowY[std::size_t(ip.row) + 1] - top);
}

// Places the cell the data source hands back, which normally comes from dequeue.
std::shared_ptr<TableViewCell> TableView::configure(const IndexPath& ip) {
  auto ds = dataSource();
  auto cell = ds ? ds->cellForRowAtIndexPath(*this, ip) : nullptr;
  if (!cell) {
    fatalError("table view: the data source gave no cell for row " + std::to_string(ip.row));
  }
  // Removing the cell from every pool means it cannot also be given to another row while it is
  // shown.
  for (auto& [id, pool] : pool_) std::erase(pool, cell);
  // Pooled cells are already subviews, so only new ones are added.
  if (cell->superview().get() != this) addSubview(cell);
  cell->setHidden(false);
  cell->setFrame(rectForRowAtIndexPath(ip));
  cell->setSelected(selected_ && *selected_ == ip);
  return cell;
}

void TableView::updateVisible(bool reconfigureAll, const std::set<long>& reconfigureSections) {
  // updating_ blocks re-entry, because configure and the delegate callbacks can scroll or lay out
  // the table, which calls back here.
  if (needsReload_ || updating_) return;
  auto keep = self<TableView>();
  updating_ = true;
  Rect view = bounds();
  std::vector<IndexPath> paths;
  for (std::size_t s = 0; s < geometry_.size(); ++s) {
    const auto& rows = geometry_[s].rowY;
    // Sections with no rows, or lying wholly above or below the bounds, are skipped.
    if (rows.size() < 2 || rows.front() >= view.maxY() || rows.back() <= view.minY()) continue;
    // Example: with rowY {0,44,88,132} and bounds minY 50, upper_bound over the first three
    // entries finds 88 at index 2, so r starts at 1, the row that covers y 50.
    auto first = std::upper_bound(rows.begin(), rows.end() - 1, view.minY());
    long r = std::max(0L, long(first - rows.begin()) - 1);
    for (; r < rowCounts_[s] && rows[std::size_t(r)] < view.maxY(); ++r) {
      // Zero-height rows and rows ending exactly at the top edge get no cell.
      if (rows[std::size_t(r) + 1] > view.minY() && rows[std::size_t(r) + 1] > rows[std::size_t(r)]) {
        paths.push_back(IndexPath::forRow(r, long(s)));
      }
    }
  }
  std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> gone;
  for (auto it = visible_.begin(); it != visible_.end();) {
    // binary_search needs paths sorted in IndexPath order, which holds because it is built section
    // by section and row by row. A row leaves when it scrolled out or when its whole table or
    // section is being reconfigured.
    bool stays = std::binary_search(paths.begin(), paths.end(), it->first) && !reconfigureAll &&
                 !reconfigureSections.count(it->first.section);
    if (stays) {
      // A staying row keeps its cell and only gets its frame from the new geometry.
      it->second->setFrame(rectForRowAtIndexPath(it->first));
      ++it;
    } else {
      gone.emplace_back(it->first, it->second);
      it = visible_.erase(it);
    }
  }
  // Pooled last-in first-out: the first row asked for again gets the first cell back.
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) enqueue(it->second);
  std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> added;
  for (const auto& ip : paths) {
    // Rows already showing keep their cell.
    if (visible_.count(ip)) continue;
    auto cell = configure(ip);
    visible_[ip] = cell;
    added.emplace_back(ip, cell);
  }
  auto d = tableDelegate();
  // willDisplayCell is sent only after every new cell is placed, so the delegate sees the settled
  // visible set.
  for (auto& [ip, cell] : added) {
    if (d) d->willDisplayCell(*this, cell, ip);
  }
  for (auto& [ip, cell] : gone) {
    bool shown = false;
    // A cell that left one row and came back from the pool for another is still shown, so it gets
    // no end-display call.
    for (auto& [vip, vcell] : visible_) shown = shown || vcell == cell;
    if (d && !shown) d->didEndDisplayingCell(*this, cell, ip);
  }
  updating_ = false;
}

void TableView::reloadSections(const std::set<long>& sections, TableViewRowAnimation) {
  // Ignored while a full reload is pending, since that reload reads every count anyway.
  if (needsReload_) return;
  auto ds = dataSource();
  for (long s : sections) {
    // Only the row counts of the named sections change; the section count stays as it is until a
    // full reload.
    if (s >= 0 && s < long(rowCounts_.size()) && ds)
      rowCounts_[std::size_t(s)] = std::max(0L, ds->numberOfRowsInSection(*this, s));
  }
  if (selected_ && !valid(*selected_)) selected_.reset();
  computeGeometry();
  // Visible rows of the named sections get fresh cells; the others are just moved to their new
  // frames.
  updateVisible(false, sections);
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  if (needsReload_) return;
  // Geometry is recomputed first so the reconfigured cells get frames from any new heights; row
  // counts are not read again.
  computeGeometry();
  for (const auto& ip : paths) {
    auto it = visible_.find(ip);
    // Rows not on screen are skipped; they are asked for when they scroll in.
    if (it == visible_.end()) continue;
    // Enqueued before configure so the data source's dequeue can hand the same cell straight back.
    enqueue(it->second);
    visible_.erase(it);
    visible_[ip] = configure(ip);
  }
  updateVisible(false);
}

// Calls nest, and only the outermost endUpdates relays out; other calls still act at once between
// them.
void TableView::beginUpdates() { ++updatesDepth_; }

void TableView::endUpdates() {
  // Extra endUpdates calls do not drive the depth below 0.
  if (updatesDepth_ > 0) --updatesDepth_;
  if (updatesDepth_ > 0) return;
  ensureLoaded();
  computeGeometry();
  updateVisible(false);
}

// ---- queries ----

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  ensureLoaded();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  ensureLoaded();
  std::vector<IndexPath> out;
  for (auto& [ip, cell] : visible_) out.push_back(ip);
  return out;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) {
  ensureLoaded();
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const std::shared_ptr<TableViewCell>& cell) {
  // Searches only visible cells and does not load first, so it answers from the current visible
  // set.
  for (auto& [ip, c] : visible_) {
    if (c == cell) return ip;
  }
  return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
  ensureLoaded();
  // Scans every row in turn; a point in a header, a footer or past the last row answers none.
  for (std::size_t s = 0; s < geometry_.size(); ++s) {
    const auto& rows = geometry_[s].rowY;
    for (long r = 0; r < rowCounts_[s]; ++r) {
      if (p.y >= rows[std::size_t(r)] && p.y < rows[std::size_t(r) + 1]) return IndexPath::forRow(r, long(s));
    }
  }
  return std::nullopt;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
  ensureLoaded();
  if (!valid(ip)) return;
  Rect r = rectForRowAtIndexPath(ip);
  Point p = contentOffset();
  double h = bounds().height();
  // Example: a row at y 440, 44 high, with a bounds height of 400 and middle gives 462 - 200 = 262
  // before clamping.
  switch (position) {
    case TableViewScrollPosition::top:
      p.y = r.minY();
      break;
    case TableViewScrollPosition::middle:
      p.y = r.midY() - h / 2;
      break;
    case TableViewScrollPosition::bottom:
      p.y = r.maxY() - h;
      break;
    case TableViewScrollPosition::none:
      // With none, the table scrolls only as far as needed to show the row.
      scrollRectToVisible(r, animated);
      return;
  }
  setContentOffset(clampOffset(p), animated);
}

// ---- selection ----

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& ip, bool animated,
                                     TableViewScrollPosition position) {
  ensureLoaded();
  // An invalid path leaves the current selection alone, while nullopt clears it.
  if (ip && !valid(*ip)) return;
  if (selected_) {
    // The old cell is told first, so reselecting the same path still ends with its cell selected.
    if (auto c = cellForRowAtIndexPath(*selected_)) c->setSelected(false, animated);
  }
  selected_ = ip;
  if (!ip) return;
  if (auto c = cellForRowAtIndexPath(*ip)) c->setSelected(true, animated);
  if (position != TableViewScrollPosition::none) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
  // Only the current selection can be deselected; any other path is ignored.
  if (!selected_ || *selected_ != ip) return;
  selected_.reset();
  if (auto c = cellForRowAtIndexPath(ip)) c->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const { return selected_; }

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
  // There is at most one path because selection is single.
  if (!selected_) return {};
  return {*selected_};
}

// Order: willSelect, then selectRowAtIndexPath, then didDeselect for the previous row, then
// didSelect. Example: with row 2 selected, a tap on row 5 sends didDeselect(2) then didSelect(5);
// tapping row 5 again sends only didSelect.
void TableView::userSelect(const IndexPath& ip) {
  auto keep = self<TableView>();
  auto d = tableDelegate();
  // The delegate may redirect to another path or answer none to cancel, and the redirected path is
  // checked for validity too.
  std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(*this, ip) : ip;
  if (!target || !valid(*target)) return;
  auto previous = selected_;
  selectRowAtIndexPath(*target, false, TableViewScrollPosition::none);
  if (d && previous && *previous != *target) d->didDeselectRowAtIndexPath(*this, *previous);
  if (d) d->didSelectRowAtIndexPath(*this, *target);
}

bool TableView::tapRow(const IndexPath& ip) {
  ensureLoaded();
  // Returns true even when the delegate then refuses the selection.
  if (!allowsSelection_ || !valid(ip)) return false;
  userSelect(ip);
  return true;
}

void TableView::touchesEnded(const Touches& touches, const Event& event) {
  // Touches that end a drag or come during deceleration are passed on as scrolling, not treated as
  // taps.
  if (touches.empty() || !allowsSelection_ || isDragging() || isDecelerating()) {
    ScrollView::touchesEnded(touches, event);
    return;
  }
  auto ip = indexPathForRowAtPoint(touches.front()->locationInView(self<View>()));
  // Only rows with a cell on screen can be tapped; any other point goes to ScrollView.
  if (ip && visible_.count(*ip)) {
    userSelect(*ip);
    return;
  }
  ScrollView::touchesEnded(touches, event);
}

// ---- layout ----

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // A pending reload already computes geometry and cells, so the rest is skipped.
  if (needsReload_) {
    reloadNow();
    return;
  }
  // Recomputed on every layout so width changes reach the rows and the header and footer views.
  computeGeometry();
  updateVisible(false);
}

void TableView::boundsSizeDidChange(Size oldSize) { ScrollView::boundsSizeDidChange(oldSize); }

// Each scroll step recycles the rows that left the bounds and fills the ones that entered.
void TableView::contentOffsetDidChange() { updateVisible(false); }

std::vector<std::shared_ptr<View>> TableView::subviewsForDump() const {
  std::vector<std::shared_ptr<View>> out;
  for (const auto& s : subviews()) {
    // Cells are left out here and appended from visible_, so hidden pooled cells do not appear in
    // the dump.
    if (!std::dynamic_pointer_cast<TableViewCell>(s)) out.push_back(s);
  }
  // Headers and footers sit among the rows by position; cells come in row order after them.
  for (const auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

}  // namespace uikit
