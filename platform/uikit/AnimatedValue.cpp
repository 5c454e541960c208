/*
 * Blends two animated values of the same kind field by field; values of different kinds give the
 * target unchanged.
 */
#include "platform/uikit/AnimatedValue.h"

namespace uikit {

namespace {
// Example: lerp(10, 20, 0.25) is 12.5. A t outside 0...1 extrapolates, since nothing clamps it.
double lerp(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double t) {
  // Different alternatives cannot be blended, so the end value comes back whatever t is.
  if (from.index() != to.index()) return to;
  if (auto* a = std::get_if<double>(&from)) return lerp(*a, std::get<double>(to), t);
  if (auto* a = std::get_if<Point>(&from)) {
    auto& b = std::get<Point>(to);
    return Point{lerp(a->x, b.x, t), lerp(a->y, b.y, t)};
  }
  if (auto* a = std::get_if<Rect>(&from)) {
    auto& b = std::get<Rect>(to);
    return Rect(lerp(a->origin.x, b.origin.x, t), lerp(a->origin.y, b.origin.y, t),
                lerp(a->size.width, b.size.width, t), lerp(a->size.height, b.size.height, t));
  }
  if (auto* a = std::get_if<AffineTransform>(&from)) {
    auto& b = std::get<AffineTransform>(to);
    return AffineTransform{lerp(a->a, b.a, t), lerp(a->b, b.b, t),   lerp(a->c, b.c, t),
                           lerp(a->d, b.d, t), lerp(a->tx, b.tx, t), lerp(a->ty, b.ty, t)};
  }
  // By elimination both values hold Color, the last alternative, because their kinds matched
  // above.
  auto& a = std::get<Color>(from);
  auto& b = std::get<Color>(to);
  // Each channel, alpha included, blends on its own.
  return Color(lerp(a.red(), b.red(), t), lerp(a.green(), b.green(), t), lerp(a.blue(), b.blue(), t),
               lerp(a.alpha(), b.alpha(), t));
}

}  // namespace uikit
