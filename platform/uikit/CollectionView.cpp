/*
 * Runs a cell-reuse collection view. A reload asks the data source for section and item counts.
 * prepareLayout feeds those counts and any flow-delegate overrides to the layout, and
 * updateVisibleCells matches the cells to the index paths inside the bounds. Cells live in one of
 * three places: visible_, prefetched_ (at most one entry) or pool_, kept by reuse identifier.
 * needsReload_ and layoutValid_ defer work to layout passes and offset changes. updating_ and
 * updateAgain_ rerun the visible pass when a delegate callback starts it again from inside.
 * Selection is a list that holds at most one index path.
 */
#include "platform/uikit/CollectionView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/Console.h"
#include "platform/uikit/FatalError.h"
#include "platform/uikit/Nib.h"

namespace uikit {

namespace {
// One flag shared by every collection view in the process; it starts on.
bool& globalPrefetch() {
  static bool allowed = true;
  return allowed;
}
}  // namespace

// A null layout is replaced by a new flow layout.
CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout) {
  // A null layout is ignored and the current one is kept.
  if (!layout) return;
  layout_ = std::move(layout);
  layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::setDataSource(const std::weak_ptr<CollectionViewDataSource>& d) {
  dataSource_ = d;
  needsReload_ = true;
  setNeedsLayout();
}

void CollectionView::setDelegate(const std::weak_ptr<ScrollViewDelegate>& d) {
  ScrollView::setDelegate(d);
  auto strong = d.lock();
  // The same object can serve as the item delegate, the flow delegate, both or neither; a role it
  // does not take stays empty. The layout is invalidated because the flow delegate can change item
  // sizes and spacing.
  itemDelegate_ = std::dynamic_pointer_cast<CollectionViewDelegate>(strong);
  flowDelegate_ = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(strong);
  layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::setPrefetchingAllowed(bool allowed) { globalPrefetch() = allowed; }
bool CollectionView::prefetchingAllowed() { return globalPrefetch(); }

void CollectionView::setPrefetchingEnabled(bool e) {
  prefetchingEnabled_ = e;
  if (!e) {
    // Turning prefetching off sends the prefetched cell back to the pool. The map is cleared after
    // the move so it is surely empty.
    auto dropped = std::move(prefetched_);
    prefetched_.clear();
    for (auto& [ip, cell] : dropped) enqueue(cell);
  }
}

std::vector<IndexPath> CollectionView::prefetchedIndexPaths() const {
  std::vector<IndexPath> out;
  for (const auto& [ip, cell] : prefetched_) out.push_back(ip);
  return out;
}

// ---- registration and reuse ----

void CollectionView::registerClass(CellFactory factory, const std::string& identifier) {
  // Registering an identifier again replaces the earlier factory or nib. A null factory means a
  // nib is used.
  registrations_[identifier] = Registration{std::move(factory), ""};
}

void CollectionView::registerNib(const std::string& nibName, const std::string& identifier) {
  registrations_[identifier] = Registration{nullptr, nibName};
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const IndexPath&) {
  // The index path is unused. The pool gives out its last cell first, and only pooled cells get
  // prepareForReuse.
  auto& pool = pool_[identifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = registrations_.find(identifier);
  if (it == registrations_.end()) {
    fatalError("could not dequeue a cell with identifier " + identifier +
               " - register a class or an interface file for it");
  }
  std::shared_ptr<CollectionViewCell> cell;
  if (it->second.factory) {
    cell = it->second.factory();
  } else {
    cell = Nib::loadFirst<CollectionViewCell>(it->second.nibName);
  }
  // A null cell from either the factory or the nib is fatal.
  if (!cell) {
    fatalError("interface file " + it->second.nibName + " holds no collection view cell");
  }
  ++cellsCreated_;
  cell->setReuseIdentifier(identifier);
  cell->contentView();
  // A new cell starts hidden inside the view; updateVisibleCells unhides it when its item shows.
  cell->setHidden(true);
  addSubview(cell);
  return cell;
}

void CollectionView::enqueue(const std::shared_ptr<CollectionViewCell>& cell) {
  // A null cell is ignored. The cell stays a subview, hidden and deselected, and is pooled only
  // once.
  if (!cell) return;
  cell->setHidden(true);
  cell->setSelected(false);
  auto& pool = pool_[cell->reuseIdentifier()];
  if (std::find(pool.begin(), pool.end(), cell) == pool.end()) pool.push_back(cell);
}

bool CollectionView::isPooled(const CollectionViewCell* cell) const {
  // Every pool is scanned linearly.
  for (const auto& [id, pool] : pool_) {
    for (const auto& c : pool) {
      if (c.get() == cell) return true;
    }
  }
  return false;
}

// ---- data ----

long CollectionView::numberOfItemsInSection(long section) const {
  // Any section outside the last reload's counts, including a negative one, has zero items.
  return section >= 0 && section < long(itemCounts_.size()) ? itemCounts_[std::size_t(section)] : 0;
}

void CollectionView::reloadData() {
  // Nothing is asked now; the data source is queried in the next layoutSubviews.
  needsReload_ = true;
  setNeedsLayout();
}

void CollectionView::prepareLayout() {
  CollectionViewFlowLayout::Source src;
  src.bounds = bounds().size;
  src.itemCounts = itemCounts_;
  if (auto fd = flowDelegate_.lock()) {
    auto layout = layout_;
    // A delegate's nullopt answer falls back to the layout's own value. The lambdas hold the
    // delegate and the layout so that both outlive their calls.
    src.sizeForItem = [this, fd, layout](const IndexPath& ip) {
      return fd->sizeForItemAtIndexPath(*this, *layout, ip).value_or(layout->itemSize());
    };
    src.insetForSection = [this, fd, layout](long s) {
      return fd->insetForSectionAtIndex(*this, *layout, s).value_or(layout->sectionInset());
    };
    src.lineSpacingForSection = [this, fd, layout](long s) {
      return fd->minimumLineSpacingForSectionAtIndex(*this, *layout, s)
          .value_or(layout->minimumLineSpacing());
    };
    src.interitemSpacingForSection = [this, fd, layout](long s) {
      return fd->minimumInteritemSpacingForSectionAtIndex(*this, *layout, s)
          .value_or(layout->minimumInteritemSpacing());
    };
  }
  layout_->prepare(src);
  layoutValid_ = true;
  // The content size is updated before anything asks for the visible paths.
  setContentSize(layout_->collectionViewContentSize());
  // Cells already shown or prefetched move to their new frames; one whose item has no attributes
  // keeps its old frame.
  for (auto& [ip, cell] : visible_) {
    if (auto a = layout_->layoutAttributesForItemAtIndexPath(ip)) cell->setFrame(a->frame);
  }
  for (auto& [ip, cell] : prefetched_) {
    if (auto a = layout_->layoutAttributesForItemAtIndexPath(ip)) cell->setFrame(a->frame);
  }
}

void CollectionView::reloadNow() {
  // keep holds this view alive while the data source and delegate callbacks run.
  auto keep = self<CollectionView>();
  needsReload_ = false;
  itemCounts_.clear();
  if (auto ds = dataSource()) {
    // Negative section and item counts from the data source count as zero.
    long sections = std::max(0L, ds->numberOfSectionsInCollectionView(*this));
    for (long s = 0; s < sections; ++s)
      itemCounts_.push_back(std::max(0L, ds->numberOfItemsInSection(*this, s)));
  }
  prepareLayout();
  // Selected paths that fell out of range of the new counts are dropped.
  selected_.erase(std::remove_if(selected_.begin(), selected_.end(),
                                 [this](const IndexPath& ip) { return !validIndexPath(ip); }),
                  selected_.end());
  // Every shown cell goes back to the pool; the visible items are asked for again.
  auto old = std::move(visible_);
  visible_.clear();
  auto oldPrefetched = std::move(prefetched_);
  prefetched_.clear();
  // The prefetched cell is pooled without any display callbacks; visible cells get
  // didEndDisplayingCell before being pooled.
  for (auto& [ip, cell] : oldPrefetched) enqueue(cell);
  for (auto& [ip, cell] : old) {
    if (auto d = itemDelegate()) d->didEndDisplayingCell(*this, cell, ip);
  }
  // Pooled last-in first-out: the first item asked for again gets the first cell back.
  for (auto it = old.rbegin(); it != old.rend(); ++it) enqueue(it->second);
  // Pooling in reverse means that with items 0, 1 and 2 on cells A, B and C, the pool ends with A
  // on top, so item 0 is dequeued A first.
  updateVisibleCells();
}

bool CollectionView::validIndexPath(const IndexPath& ip) const {
  return ip.section >= 0 && ip.section < long(itemCounts_.size()) && ip.row >= 0 &&
         ip.row < itemCounts_[std::size_t(ip.section)];
}

std::shared_ptr<CollectionViewCell> CollectionView::configure(const IndexPath& ip) {
  auto ds = dataSource();
  std::shared_ptr<CollectionViewCell> cell = ds ? ds->cellForItemAtIndexPath(*this, ip) : nullptr;
  if (!cell) {
    // Having no data source is treated the same as getting no cell.
    fatalError("collection view: the data source gave no cell for item " + std::to_string(ip.row));
  }
  if (cell->superview().get() != this) addSubview(cell);
  // A cell handed out must not stay in the pool (a data source may make cells without dequeueing).
  for (auto& [id, pool] : pool_) std::erase(pool, cell);
  // The cell stays hidden here; the caller decides whether to show it.
  if (auto a = layout_->layoutAttributesForItemAtIndexPath(ip)) cell->setFrame(a->frame);
  cell->setSelected(std::find(selected_.begin(), selected_.end(), ip) != selected_.end());
  return cell;
}

void CollectionView::updateVisibleCells() {
  // Nothing happens while a reload is pending or the layout is stale; the next layout pass runs
  // this again.
  if (needsReload_ || !layoutValid_) return;
  // A call made from inside a delegate callback only marks the loop to run once more.
  if (updating_) {
    updateAgain_ = true;
    return;
  }
  auto keep = self<CollectionView>();
  updating_ = true;
  do {
    updateAgain_ = false;
    Point offset = contentOffset();
    bool forward = lastForward_;
    // The direction changes only when the offset moved; otherwise the last direction is kept for
    // prefetching.
    if (offset != lastOffset_) {
      forward = scrollsHorizontally() ? offset.x > lastOffset_.x : offset.y > lastOffset_.y;
      lastForward_ = forward;
      lastOffset_ = offset;
    }
    auto paths = layout_->indexPathsInRect(bounds());
    // New items first, so that the list is current when the leaving ones are reported.
    std::vector<std::pair<IndexPath, std::shared_ptr<CollectionViewCell>>> added;
    for (const auto& ip : paths) {
      if (visible_.count(ip)) continue;
      std::shared_ptr<CollectionViewCell> cell;
      // A prefetched cell is used as it is, without asking the data source again.
      if (auto it = prefetched_.find(ip); it != prefetched_.end()) {
        cell = it->second;
        prefetched_.erase(it);
      } else {
        cell = configure(ip);
      }
      cell->setHidden(false);
      visible_[ip] = cell;
      added.emplace_back(ip, cell);
    }
    std::vector<std::pair<IndexPath, std::shared_ptr<CollectionViewCell>>> removed;
    for (auto it = visible_.begin(); it != visible_.end();) {
      // binary_search needs indexPathsInRect to return paths in ascending order.
      if (!std::binary_search(paths.begin(), paths.end(), it->first)) {
        removed.emplace_back(it->first, it->second);
        it = visible_.erase(it);
      } else {
        ++it;
      }
    }
    // willDisplayCell is sent only after visible_ holds every added and removed change.
    for (auto& [ip, cell] : added) {
      if (auto d = itemDelegate()) d->willDisplayCell(*this, cell, ip);
    }
    for (auto& [ip, cell] : removed) {
      if (auto d = itemDelegate()) d->didEndDisplayingCell(*this, cell, ip);
      // A delegate may have shown it again meanwhile.
      bool shown = false;
      for (auto& [vip, vcell] : visible_) shown = shown || vcell == cell;
      if (!shown) enqueue(cell);
    }
    updatePrefetch(forward);
  } while (updateAgain_);
  updating_ = false;
}

// Moving forward skips empty sections, and stepping past either end gives nullopt. With counts {2,
// 0, 3}, forward from (0,1) gives (2,0), and back from (2,0) gives (0,1).
std::optional<IndexPath> CollectionView::neighbour(const IndexPath& ip, bool forward) const {
  IndexPath n = ip;
  if (forward) {
    ++n.row;
    while (n.section < long(itemCounts_.size()) && n.row >= itemCounts_[std::size_t(n.section)]) {
      ++n.section;
      n.row = 0;
    }
    if (n.section >= long(itemCounts_.size())) return std::nullopt;
  } else {
    --n.row;
    while (n.row < 0) {
      if (--n.section < 0) return std::nullopt;
      n.row = itemCounts_[std::size_t(n.section)] - 1;
    }
  }
  return n;
}

void CollectionView::updatePrefetch(bool forward) {
  std::optional<IndexPath> want;
  if (prefetchingEnabled_ && globalPrefetch() && !visible_.empty()) {
    // The wanted item lies just after the last visible item when scrolling forward, and just
    // before the first when scrolling back.
    want = neighbour(forward ? visible_.rbegin()->first : visible_.begin()->first, forward);
  }
  // Every prefetched cell but the wanted one goes back to the pool, so at most one stays.
  for (auto it = prefetched_.begin(); it != prefetched_.end();) {
    if (want && it->first == *want) {
      ++it;
      continue;
    }
    auto cell = it->second;
    it = prefetched_.erase(it);
    enqueue(cell);
  }
  if (!want || prefetched_.count(*want) || visible_.count(*want)) return;
  auto cell = configure(*want);
  // The configured cell stays hidden until updateVisibleCells takes it over.
  cell->setHidden(true);
  prefetched_[*want] = cell;
}

// ---- layout pass and scrolling ----

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // reloadNow prepares the layout and updates the cells itself, so it returns here.
  if (needsReload_) {
    reloadNow();
    return;
  }
  if (!layoutValid_) prepareLayout();
  updateVisibleCells();
}

void CollectionView::boundsSizeDidChange(Size oldSize) {
  // The flow depends on the bounds size; the layout is rebuilt at the next pass or offset change.
  layoutValid_ = false;
  ScrollView::boundsSizeDidChange(oldSize);
}

void CollectionView::contentOffsetDidChange() {
  if (needsReload_) return;  // the pending reload will place everything
  if (!layoutValid_) prepareLayout();
  updateVisibleCells();
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  if (needsReload_) return;  // a full reload is coming anyway
  auto keep = self<CollectionView>();
  // The layout is prepared again because the reloaded items may change size.
  prepareLayout();
  for (const auto& ip : paths) {
    // A prefetched copy is dropped so it is configured again when it shows.
    if (auto it = prefetched_.find(ip); it != prefetched_.end()) {
      auto cell = it->second;
      prefetched_.erase(it);
      enqueue(cell);
    }
    // Items that are not visible are skipped; they are configured when they scroll in.
    auto it = visible_.find(ip);
    if (it == visible_.end()) continue;
    auto old = it->second;
    visible_.erase(it);
    // The old cell is pooled first, so dequeueing may give it back. didEndDisplayingCell is sent
    // only when a different cell replaced it.
    enqueue(old);
    auto cell = configure(ip);
    cell->setHidden(false);
    visible_[ip] = cell;
    if (cell != old) {
      if (auto d = itemDelegate()) d->didEndDisplayingCell(*this, old, ip);
    }
  }
  updateVisibleCells();
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
  std::vector<std::shared_ptr<CollectionViewCell>> out;
  for (const auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
  std::vector<IndexPath> out;
  for (const auto& [ip, cell] : visible_) out.push_back(ip);
  return out;
}

std::optional<IndexPath> CollectionView::indexPathForCell(
    const std::shared_ptr<CollectionViewCell>& cell) const {
  for (const auto& [ip, c] : visible_) {
    if (c == cell) return ip;
  }
  return std::nullopt;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) const {
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) const {
  // Gives nullopt until the layout is prepared. The 1×1 rect only narrows the candidates; the
  // exact frame test decides.
  if (!layoutValid_) return std::nullopt;
  for (const auto& ip : layout_->indexPathsInRect(Rect(p.x - 0.5, p.y - 0.5, 1, 1))) {
    auto a = layout_->layoutAttributesForItemAtIndexPath(ip);
    if (a && a->frame.contains(p)) return ip;
  }
  return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& ip) {
  // A pending layout pass or reload is run first so that the attributes match the current data; if
  // the layout pass left the reload pending, it is run directly.
  if (needsReload_ || !layoutValid_) layoutIfNeeded();
  if (needsReload_) reloadNow();
  return layout_->layoutAttributesForItemAtIndexPath(ip);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& ip, CollectionViewScrollPosition position,
                                             bool animated) {
  auto a = layoutAttributesForItemAtIndexPath(ip);
  if (!a) {
    foundation::print("collection view: cannot scroll to item " + std::to_string(ip.row) + " of section " +
                      std::to_string(ip.section) + ": out of range");
    return;
  }
  // Only one axis of the offset changes, and the other is kept. For example, top with item minY
  // 300 and inset top 20 gives y = 280; centredVertically with midY 300 and height 200 gives y =
  // 200.
  Rect f = a->frame;
  Rect b = bounds();
  EdgeInsets in = contentInset();
  Point p = contentOffset();
  switch (position) {
    case CollectionViewScrollPosition::left:
      p.x = f.minX() - in.left;
      break;
    case CollectionViewScrollPosition::centeredHorizontally:
      p.x = f.midX() - b.width() / 2;
      break;
    case CollectionViewScrollPosition::right:
      p.x = f.maxX() - b.width() + in.right;
      break;
    case CollectionViewScrollPosition::top:
      p.y = f.minY() - in.top;
      break;
    case CollectionViewScrollPosition::centeredVertically:
      p.y = f.midY() - b.height() / 2;
      break;
    case CollectionViewScrollPosition::bottom:
      p.y = f.maxY() - b.height() + in.bottom;
      break;
    case CollectionViewScrollPosition::none:
      scrollRectToVisible(f, animated);
      return;
  }
  // The offset is clamped to the scrollable range before it is set.
  setContentOffset(clampOffset(p), animated);
}

// ---- selection ----

void CollectionView::selectItemAtIndexPath(const std::optional<IndexPath>& ip, bool animated,
                                           CollectionViewScrollPosition position) {
  // Selection is single: every earlier selection is cleared first. A null or out-of-range path
  // only clears.
  for (auto& old : selected_) {
    if (auto c = cellForItemAtIndexPath(old)) c->setSelected(false);
  }
  selected_.clear();
  if (!ip || !validIndexPath(*ip)) return;
  selected_.push_back(*ip);
  if (auto c = cellForItemAtIndexPath(*ip)) c->setSelected(true);
  if (position != CollectionViewScrollPosition::none) scrollToItemAtIndexPath(*ip, position, animated);
}

// The animated flag is ignored.
void CollectionView::deselectItemAtIndexPath(const IndexPath& ip, bool) {
  std::erase(selected_, ip);
  if (auto c = cellForItemAtIndexPath(ip)) c->setSelected(false);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const { return selected_; }

void CollectionView::userSelect(const IndexPath& ip) {
  auto keep = self<CollectionView>();
  auto d = itemDelegate();
  // The delegate can veto the tap. With no delegate, the tap always selects.
  if (d && !d->shouldSelectItemAtIndexPath(*this, ip)) return;
  std::vector<IndexPath> previous = selected_;
  selectItemAtIndexPath(ip, false, CollectionViewScrollPosition::none);
  // Deselect callbacks come after the selection has changed. didSelectItemAtIndexPath is sent even
  // when the same item is tapped again.
  for (auto& p : previous) {
    if (p != ip && d) d->didDeselectItemAtIndexPath(*this, p);
  }
  if (d) d->didSelectItemAtIndexPath(*this, ip);
}

bool CollectionView::tapItem(const IndexPath& ip) {
  // Needs only a valid path; unlike a touch, the item need not be visible.
  if (!allowsSelection_ || !validIndexPath(ip)) return false;
  userSelect(ip);
  return true;
}

void CollectionView::touchesEnded(const Touches& touches, const Event& event) {
  // Touches during a drag or deceleration, or with selection off, go to the scroll view.
  if (touches.empty() || !allowsSelection_ || isDragging() || isDecelerating()) {
    ScrollView::touchesEnded(touches, event);
    return;
  }
  Point p = touches.front()->locationInView(self<View>());
  auto ip = indexPathForItemAtPoint(p);
  // A touch selects only an item that has a visible cell; otherwise the scroll view handles it.
  if (ip && visible_.count(*ip)) {
    userSelect(*ip);
    return;
  }
  ScrollView::touchesEnded(touches, event);
}

std::vector<std::shared_ptr<View>> CollectionView::subviewsForDump() const {
  std::vector<std::shared_ptr<View>> out;
  // Non-cell subviews come first, then the visible cells in ascending order; pooled and prefetched
  // cells are not listed.
  for (const auto& s : subviews()) {
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(s);
    if (!cell) out.push_back(s);
  }
  for (const auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

}  // namespace uikit
