#pragma once
#include <vector>

#include "platform/uikit/Geometry.h"

namespace uikit {

enum RectCorner : unsigned {
  topLeft = 1u << 0,
  topRight = 1u << 1,
  bottomLeft = 1u << 2,
  bottomRight = 1u << 3,
  allCorners = 0xFu
};

// A path kept as a list of shapes (what the screens build: rectangles and rounded rectangles, joined and
// reversed to cut holes). Nothing is rasterised.
class BezierPath {
 public:
  struct Element {
    Rect rect;
    unsigned corners = 0;
    Size radii;
    bool reversed = false;
    bool operator==(const Element&) const = default;
  };

  BezierPath() = default;
  static BezierPath bezierPathWithRect(const Rect& r);
  static BezierPath bezierPathWithRoundedRect(const Rect& r, double cornerRadius);
  static BezierPath bezierPathWithRoundedRect(const Rect& r, unsigned byRoundingCorners, Size cornerRadii);
  // A circle arc as its bounding square (enough for rings).
  static BezierPath bezierPathWithArcCenter(Point center, double radius, double startAngle, double endAngle,
                                            bool clockwise);

  void appendPath(const BezierPath& other);
  BezierPath bezierPathByReversingPath() const;
  const std::vector<Element>& elements() const { return elements_; }
  Rect bounds() const;
  bool isEmpty() const { return elements_.empty(); }
  bool operator==(const BezierPath&) const = default;

  // Arc parameters when built as an arc.
  double startAngle() const { return startAngle_; }
  double endAngle() const { return endAngle_; }
  bool clockwise() const { return clockwise_; }

 private:
  std::vector<Element> elements_;
  double startAngle_ = 0;
  double endAngle_ = 0;
  bool clockwise_ = true;
};

}  // namespace uikit
