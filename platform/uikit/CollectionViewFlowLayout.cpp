/*
 * Computes a flow layout once and answers later queries from the stored result. prepare walks the
 * sections in order and packs each section's items greedily into lines across the view. It centres
 * each item along its line and records where that line starts and ends on the scroll axis.
 * Sections follow one another with their insets, and the total extent becomes the content size.
 * The queries only read what the last prepare stored.
 */
#include "platform/uikit/CollectionViewFlowLayout.h"

#include <algorithm>

namespace uikit {

void CollectionViewFlowLayout::prepare(const Source& src) {
  bool vertical = direction_ == CollectionViewScrollDirection::vertical;
  // "along" is the scroll axis, "across" the other one.
  double crossSize = vertical ? src.bounds.width : src.bounds.height;
  sections_.assign(src.itemCounts.size(), SectionLayout{});
  double cursor = 0;
  for (std::size_t s = 0; s < src.itemCounts.size(); ++s) {
    // A negative count is treated as zero; such a section still adds its along-axis insets to the
    // cursor.
    long count = std::max(0L, src.itemCounts[s]);
    EdgeInsets inset = src.insetForSection ? src.insetForSection(long(s)) : sectionInset_;
    double lineSpacing = src.lineSpacingForSection ? src.lineSpacingForSection(long(s)) : lineSpacing_;
    double itemSpacing =
        src.interitemSpacingForSection ? src.interitemSpacingForSection(long(s)) : interitemSpacing_;
    double alongStart = vertical ? inset.top : inset.left;
    double alongEnd = vertical ? inset.bottom : inset.right;
    double crossStart = vertical ? inset.left : inset.top;
    double crossRoom = crossSize - crossStart - (vertical ? inset.right : inset.bottom);
    auto& sec = sections_[s];
    sec.frames.resize(std::size_t(count));
    sec.lineStart.resize(std::size_t(count));
    sec.lineEnd.resize(std::size_t(count));
    std::vector<Size> sizes(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
      sizes[std::size_t(i)] = src.sizeForItem ? src.sizeForItem(IndexPath::forRow(i, long(s))) : itemSize_;
    }
    auto alongOf = [&](Size sz) { return vertical ? sz.height : sz.width; };
    auto crossOf = [&](Size sz) { return vertical ? sz.width : sz.height; };
    double pos = cursor + alongStart;
    long i = 0;
    bool anyLine = false;
    while (i < count) {
      // Fill one line.
      long first = i;
      // A line always takes its first item, even one wider than crossRoom, so an oversized item
      // sits alone on its line.
      double used = crossOf(sizes[std::size_t(i)]);
      double lineAlong = alongOf(sizes[std::size_t(i)]);
      ++i;
      // The 1e-9 slack keeps items that exactly fill the room, up to rounding, on the same line.
      while (i < count && used + itemSpacing + crossOf(sizes[std::size_t(i)]) <= crossRoom + 1e-9) {
        used += itemSpacing + crossOf(sizes[std::size_t(i)]);
        lineAlong = std::max(lineAlong, alongOf(sizes[std::size_t(i)]));
        ++i;
      }
      long n = i - first;
      // Full lines spread their items over the room; the last line keeps the minimum spacing.
      double gap = itemSpacing;
      // Example: crossRoom 330, items 100 wide and spacing 10. Three items fit (used 320) and a
      // fourth would need 430. If more items follow, the gap becomes (330 − 300) / 2 = 15; on the
      // last line the gap stays at 10.
      if (n > 1 && i < count) {
        double widths = used - itemSpacing * double(n - 1);
        gap = (crossRoom - widths) / double(n - 1);
      }
      double across = crossStart;
      for (long k = first; k < i; ++k) {
        Size sz = sizes[std::size_t(k)];
        double along = pos + (lineAlong - alongOf(sz)) / 2;
        sec.frames[std::size_t(k)] =
            vertical ? Rect(across, along, sz.width, sz.height) : Rect(along, across, sz.width, sz.height);
        sec.lineStart[std::size_t(k)] = pos;
        sec.lineEnd[std::size_t(k)] = pos + lineAlong;
        across += crossOf(sz) + gap;
      }
      pos += lineAlong + lineSpacing;
      anyLine = true;
    }
    // Removes the spacing added after the last line, so the end inset follows the last line
    // directly.
    if (anyLine) pos -= lineSpacing;
    cursor = pos + alongEnd;
  }
  contentSize_ = vertical ? Size{src.bounds.width, cursor} : Size{cursor, src.bounds.height};
}

std::vector<IndexPath> CollectionViewFlowLayout::indexPathsInRect(const Rect& rect) const {
  bool vertical = direction_ == CollectionViewScrollDirection::vertical;
  double a = vertical ? rect.minY() : rect.minX();
  double b = vertical ? rect.maxY() : rect.maxX();
  std::vector<IndexPath> out;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const auto& sec = sections_[s];
    if (sec.frames.empty()) continue;
    if (sec.lineStart.front() >= b || sec.lineEnd.back() <= a) continue;
    // upper_bound finds the first item whose line ends after a, which relies on lineEnd being
    // non-decreasing. The loop stops at the first line starting at or past b, and intersects then
    // filters on the cross axis.
    auto it = std::upper_bound(sec.lineEnd.begin(), sec.lineEnd.end(), a);
    for (auto k = std::size_t(it - sec.lineEnd.begin()); k < sec.frames.size() && sec.lineStart[k] < b; ++k) {
      if (sec.frames[k].intersects(rect)) out.push_back(IndexPath::forRow(long(k), long(s)));
    }
  }
  return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& ip) const {
  if (ip.section < 0 || ip.section >= long(sections_.size())) return std::nullopt;
  const auto& sec = sections_[std::size_t(ip.section)];
  if (ip.row < 0 || ip.row >= long(sec.frames.size())) return std::nullopt;
  return CollectionViewLayoutAttributes{ip, sec.frames[std::size_t(ip.row)]};
}

}  // namespace uikit
