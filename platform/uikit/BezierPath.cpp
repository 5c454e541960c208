/*
 * Builds paths as lists of rectangle elements. Plain rects carry no rounded corners, rounded rects
 * carry their corners and radii, and an arc becomes its bounding square, fully rounded, with the
 * angles kept. Reversal flips the element order, each reversed flag, the direction and the angles.
 * Bounds is the union of the element rects.
 */
#include "platform/uikit/BezierPath.h"

#include <algorithm>

namespace uikit {

BezierPath BezierPath::bezierPathWithRect(const Rect& r) {
  BezierPath p;
  p.elements_.push_back(Element{r, 0, {}, false});
  return p;
}

BezierPath BezierPath::bezierPathWithRoundedRect(const Rect& r, double cornerRadius) {
  return bezierPathWithRoundedRect(r, allCorners, Size{cornerRadius, cornerRadius});
}

BezierPath BezierPath::bezierPathWithRoundedRect(const Rect& r, unsigned corners, Size radii) {
  BezierPath p;
  p.elements_.push_back(Element{r, corners, radii, false});
  return p;
}

BezierPath BezierPath::bezierPathWithArcCenter(Point c, double radius, double startAngle, double endAngle,
                                               bool clockwise) {
  BezierPath p;
  // An arc of radius 10 at (50,50) becomes rect (40,40,20,20) with radii 10 on all corners.
  p.elements_.push_back(Element{Rect(c.x - radius, c.y - radius, 2 * radius, 2 * radius), allCorners,
                                Size{radius, radius}, false});
  p.startAngle_ = startAngle;
  p.endAngle_ = endAngle;
  p.clockwise_ = clockwise;
  return p;
}

void BezierPath::appendPath(const BezierPath& other) {
  // Only elements are taken; the other path's arc angles and direction are not.
  elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

BezierPath BezierPath::bezierPathByReversingPath() const {
  BezierPath p = *this;
  std::reverse(p.elements_.begin(), p.elements_.end());
  for (auto& e : p.elements_) e.reversed = !e.reversed;
  p.clockwise_ = !clockwise_;
  std::swap(p.startAngle_, p.endAngle_);
  return p;
}

Rect BezierPath::bounds() const {
  // An empty path gives a default-constructed Rect.
  if (elements_.empty()) return Rect();
  double x1 = elements_[0].rect.minX(), y1 = elements_[0].rect.minY();
  double x2 = elements_[0].rect.maxX(), y2 = elements_[0].rect.maxY();
  for (const auto& e : elements_) {
    x1 = std::min(x1, e.rect.minX());
    y1 = std::min(y1, e.rect.minY());
    x2 = std::max(x2, e.rect.maxX());
    y2 = std::max(y2, e.rect.maxY());
  }
  return Rect(x1, y1, x2 - x1, y2 - y1);
}

}  // namespace uikit
