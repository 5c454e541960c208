/*
 * Value types for points, sizes, insets, rects and affine transforms, compared field by field with
 * exact double equality, plus the text forms used in dumps. Rects are an origin plus a size and
 * treat their max edges as outside. Transforms multiply a point as a row vector, so concat,
 * scaled, rotated and translated compose in a fixed order.
 */
#pragma once
#include <cmath>
#include <string>

namespace uikit {

// Points are doubles, as on the device; frames are relative to the superview's bounds.
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(Point o, Size s) : origin(o), size(s) {}
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  // Zero or negative width or height counts as empty.
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Half-open: a point on maxX or maxY is outside, so (0,0,10,10) contains (0,0) but not (10,5).
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  // Empty rects never intersect anything, even when they lie inside the other rect.
  bool intersects(const Rect& o) const {
    return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() &&
           o.minY() < maxY();
  }
  Rect intersection(const Rect& o) const;
  Rect offsetBy(double dx, double dy) const {
    return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
  }
  // Negative insets grow the rect on all sides. Example: (0,0,100,44) inset by -70 gives
  // (-70,-70,240,184).
  Rect insetBy(double dx, double dy) const {
    return Rect(origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy);
  }
  Rect inset(const EdgeInsets& e) const {
    return Rect(origin.x + e.left, origin.y + e.top, size.width - e.left - e.right,
                size.height - e.top - e.bottom);
  }
  bool operator==(const Rect&) const = default;
};

// An affine transform [a b; c d] + (tx, ty), applied to points about the view's centre.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform identity() { return {}; }
  static AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform makeRotation(double radians) {
    // Positive angles turn (1,0) toward (0,1).
    return {std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0};
  }
  static AffineTransform makeTranslation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  // this, then o.
  AffineTransform concat(const AffineTransform& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
  }
  // The new operation applies first, then this transform. Example: a scale of 2 translated by
  // (10,0) gives tx 20, so (1,0) maps to (22,0).
  AffineTransform scaled(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }
  AffineTransform rotated(double r) const { return makeRotation(r).concat(*this); }
  AffineTransform translated(double x, double y) const { return makeTranslation(x, y).concat(*this); }
  AffineTransform inverted() const;
  // Maps (x,y) as the row vector times [a b; c d], plus (tx, ty).
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The comparison is exact, so a rotation by a full turn, which carries rounding noise, is not
  // identity.
  bool isIdentity() const { return *this == AffineTransform{}; }
  bool operator==(const AffineTransform&) const = default;
};

// Text forms used by dumps: whole numbers without decimals, others with up to two.
std::string formatNumber(double v);
std::string describe(const Rect& r);
std::string describe(const Point& p);
std::string describe(const Size& s);

}  // namespace uikit
