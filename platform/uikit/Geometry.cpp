/*
 * Implements the geometry operations too long for the header, plus the number and shape text used
 * by dumps.
 */
#include "platform/uikit/Geometry.h"

#include <algorithm>
#include <cstdio>

namespace uikit {

Rect Rect::intersection(const Rect& o) const {
  double x1 = std::max(minX(), o.minX());
  double y1 = std::max(minY(), o.minY());
  double x2 = std::min(maxX(), o.maxX());
  double y2 = std::min(maxY(), o.maxY());
  // Edges that only touch count as no overlap and give the zero rect. Example: (0,0,10,10) with
  // (5,5,10,10) gives (5,5,5,5).
  if (x2 <= x1 || y2 <= y1) return Rect();
  return Rect(x1, y1, x2 - x1, y2 - y1);
}

AffineTransform AffineTransform::inverted() const {
  double det = a * d - b * c;
  // A singular transform comes back unchanged instead of being divided by zero.
  if (det == 0) return *this;
  AffineTransform r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  r.tx = (c * ty - d * tx) / det;
  r.ty = (b * tx - a * ty) / det;
  return r;
}

std::string formatNumber(double v) {
  // Round to hundredths so that float noise never changes a dump.
  double r = std::round(v * 100) / 100;
  // Rounding -0.001 yields -0, which would print with a sign.
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  if (r == std::floor(r) && std::abs(r) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", r);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", r);
    std::string s(buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
  }
  return buf;
}

std::string describe(const Rect& r) {
  return "(" + formatNumber(r.origin.x) + "," + formatNumber(r.origin.y) + "," + formatNumber(r.size.width) +
         "," + formatNumber(r.size.height) + ")";
}

std::string describe(const Point& p) { return "(" + formatNumber(p.x) + "," + formatNumber(p.y) + ")"; }

std::string describe(const Size& s) { return formatNumber(s.width) + "x" + formatNumber(s.height); }

}  // namespace uikit
