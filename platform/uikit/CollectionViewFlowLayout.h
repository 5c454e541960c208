#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/Object.h"

namespace uikit {

enum class CollectionViewScrollDirection { vertical, horizontal };

// Where an item is.
struct CollectionViewLayoutAttributes {
  IndexPath indexPath;
  Rect frame;
  Size size() const { return frame.size; }
  Point center() const { return Point{frame.midX(), frame.midY()}; }
};

// Items flow in lines across the view; lines stack in the scroll direction. Frames are computed once per
// preparation (reload, size change) and looked up by binary search, so long lists stay cheap to scroll.
class CollectionViewFlowLayout : public Object {
 public:
  std::string className() const override { return "CollectionViewFlowLayout"; }

  CollectionViewScrollDirection scrollDirection() const { return direction_; }
  void setScrollDirection(CollectionViewScrollDirection d) { direction_ = d; }
  Size itemSize() const { return itemSize_; }
  void setItemSize(Size s) { itemSize_ = s; }
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(EdgeInsets e) { sectionInset_ = e; }
  double minimumLineSpacing() const { return lineSpacing_; }
  void setMinimumLineSpacing(double s) { lineSpacing_ = s; }
  double minimumInteritemSpacing() const { return interitemSpacing_; }
  void setMinimumInteritemSpacing(double s) { interitemSpacing_ = s; }

  // What the collection view supplies when it prepares the layout (delegate answers or the defaults).
  struct Source {
    Size bounds;
    std::vector<long> itemCounts;  // per section
    std::function<Size(const IndexPath&)> sizeForItem;
    std::function<EdgeInsets(long)> insetForSection;
    std::function<double(long)> lineSpacingForSection;
    std::function<double(long)> interitemSpacingForSection;
  };
  void prepare(const Source& source);
  Size collectionViewContentSize() const { return contentSize_; }
  // Ascending; only items whose frame meets `rect` with some area.
  std::vector<IndexPath> indexPathsInRect(const Rect& rect) const;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& ip) const;
  long numberOfSections() const { return long(sections_.size()); }
  long numberOfItemsInSection(long s) const {
    return s >= 0 && s < long(sections_.size()) ? long(sections_[std::size_t(s)].frames.size()) : 0;
  }

 private:
  struct SectionLayout {
    std::vector<Rect> frames;
    // Along the scroll axis: where each item's line starts and ends (both non-decreasing).
    std::vector<double> lineStart;
    std::vector<double> lineEnd;
  };
  CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::vertical;
  Size itemSize_{50, 50};
  EdgeInsets sectionInset_;
  double lineSpacing_ = 10;
  double interitemSpacing_ = 10;
  std::vector<SectionLayout> sections_;
  Size contentSize_;
};

}  // namespace uikit
