#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/CollectionViewCell.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "platform/uikit/CollectionViewDelegate.h"
#include "platform/uikit/CollectionViewFlowLayout.h"
#include "platform/uikit/ScrollView.h"

namespace uikit {

enum class CollectionViewScrollPosition {
  none,
  top,
  centeredVertically,
  bottom,
  left,
  centeredHorizontally,
  right
};

// A scrolling list of cells laid out by a flow layout. Only visible (and at most one prefetched) items are
// configured; cells leave through the reuse pool.
class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;

  explicit CollectionView(const Rect& frame = Rect(), std::shared_ptr<CollectionViewFlowLayout> layout =
                                                          std::make_shared<CollectionViewFlowLayout>());
  std::string className() const override { return "CollectionView"; }

  std::shared_ptr<CollectionViewFlowLayout> collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::weak_ptr<CollectionViewDataSource>& d);
  void setDelegate(const std::weak_ptr<ScrollViewDelegate>& d) override;

  // Registration: a factory (a cell class), or an interface file whose first cell is used.
  void registerClass(CellFactory factory, const std::string& identifier);
  template <class T>
  void registerClass(const std::string& identifier) {
    registerClass([] { return std::make_shared<T>(); }, identifier);
  }
  void registerNib(const std::string& nibName, const std::string& identifier);
  // A pooled cell (prepareForReuse first) or a new one. An unregistered identifier aborts.
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                             const IndexPath& indexPath);

  // Counts from the last reload.
  long numberOfSections() const { return long(itemCounts_.size()); }
  long numberOfItemsInSection(long section) const;
  // Deferred to the next layout pass; counts are asked again and visible cells dequeued again.
  void reloadData();
  // Configures the visible ones again at once.
  void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);

  // Ascending item order.
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleItems() const;
  std::optional<IndexPath> indexPathForCell(const std::shared_ptr<CollectionViewCell>& cell) const;
  // Visible cells only.
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& ip) const;
  std::optional<IndexPath> indexPathForItemAtPoint(Point p) const;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& ip);
  void scrollToItemAtIndexPath(const IndexPath& ip, CollectionViewScrollPosition position, bool animated);

  bool isPrefetchingEnabled() const { return prefetchingEnabled_; }
  void setPrefetchingEnabled(bool e);
  // Test hook: no collection view prefetches while this is off.
  static void setPrefetchingAllowed(bool allowed);
  static bool prefetchingAllowed();
  std::vector<IndexPath> prefetchedIndexPaths() const;

  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool a) { allowsSelection_ = a; }
  void selectItemAtIndexPath(const std::optional<IndexPath>& ip, bool animated,
                             CollectionViewScrollPosition position);
  void deselectItemAtIndexPath(const IndexPath& ip, bool animated);
  std::vector<IndexPath> indexPathsForSelectedItems() const;
  // Test hook: a user tap on an item (selects it and tells the delegate).
  bool tapItem(const IndexPath& ip);
  // Cells made so far (tests: reuse keeps this small).
  std::size_t cellsCreated() const { return cellsCreated_; }

  void layoutSubviews() override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  std::vector<std::shared_ptr<View>> subviewsForDump() const override;

 protected:
  void contentOffsetDidChange() override;
  void boundsSizeDidChange(Size oldSize) override;

 private:
  struct Registration {
    CellFactory factory;
    std::string nibName;
  };
  void reloadNow();
  void prepareLayout();
  void updateVisibleCells();
  void updatePrefetch(bool forward);
  std::shared_ptr<CollectionViewCell> configure(const IndexPath& ip);
  void enqueue(const std::shared_ptr<CollectionViewCell>& cell);
  bool isPooled(const CollectionViewCell* cell) const;
  std::optional<IndexPath> neighbour(const IndexPath& ip, bool forward) const;
  bool validIndexPath(const IndexPath& ip) const;
  void userSelect(const IndexPath& ip);
  std::shared_ptr<CollectionViewDelegate> itemDelegate() const { return itemDelegate_.lock(); }

  std::shared_ptr<CollectionViewFlowLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> itemDelegate_;
  std::weak_ptr<CollectionViewDelegateFlowLayout> flowDelegate_;
  std::map<std::string, Registration> registrations_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> prefetched_;
  std::vector<IndexPath> selected_;
  std::vector<long> itemCounts_;
  bool needsReload_ = true;
  bool layoutValid_ = false;
  bool updating_ = false;
  bool updateAgain_ = false;
  bool prefetchingEnabled_ = true;
  bool allowsSelection_ = true;
  Point lastOffset_;
  bool lastForward_ = true;
  std::size_t cellsCreated_ = 0;
};

}  // namespace uikit
