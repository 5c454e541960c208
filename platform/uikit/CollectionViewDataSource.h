/*
 * Interface a collection view queries for its data: how many sections there are (one unless
 * overridden), how many items each section holds, and a configured cell for each index path, the
 * last two being required.
 */
#pragma once
#include <memory>

#include "platform/uikit/IndexPath.h"

namespace uikit {

class CollectionView;
class CollectionViewCell;

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual long numberOfSectionsInCollectionView(CollectionView&) { return 1; }
  virtual long numberOfItemsInSection(CollectionView& collectionView, long section) = 0;
  // Dequeue a cell (dequeueReusableCellWithReuseIdentifier) and configure it.
  virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                                     const IndexPath& indexPath) = 0;
};

}  // namespace uikit
