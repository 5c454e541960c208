/*
 * Declares two callback interfaces for a collection view. CollectionViewDelegate adds selection
 * and display notifications to the scroll-view delegate; each is a no-op by default, and selection
 * is allowed unless shouldSelectItemAtIndexPath returns false. CollectionViewDelegateFlowLayout
 * adds per-item size and per-section inset and spacing queries, and by default each returns an
 * empty optional.
 */
#pragma once
#include <memory>
#include <optional>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/ScrollViewDelegate.h"

namespace uikit {

class CollectionView;
class CollectionViewCell;
class CollectionViewFlowLayout;

// Every call optional.
class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
  virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
  // The cell comes as a shared pointer, so a handler may keep a copy; the index path is the item
  // the cell is about to show.
  virtual void willDisplayCell(CollectionView&, const std::shared_ptr<CollectionViewCell>&,
                               const IndexPath&) {}
  // Called after the cell has left visibleCells.
  virtual void didEndDisplayingCell(CollectionView&, const std::shared_ptr<CollectionViewCell>&,
                                    const IndexPath&) {}
};

// Answers that override the flow layout's own values (none = use the layout's).
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
 public:
  virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout&,
                                                     const IndexPath&) {
    return std::nullopt;
  }
  // The long argument is the section index.
  virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView&, CollectionViewFlowLayout&, long) {
    return std::nullopt;
  }
  virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView&,
                                                                    CollectionViewFlowLayout&, long) {
    return std::nullopt;
  }
  // Spacing between neighbouring items within one line, as opposed to the spacing between lines;
  // the flow layout widens this gap on full lines.
  virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                         CollectionViewFlowLayout&, long) {
    return std::nullopt;
  }
};

}  // namespace uikit
