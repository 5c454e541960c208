#pragma once
#include <variant>

#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"

namespace uikit {

// A value an animation moves between.
using AnimatedValue = std::variant<double, Point, Rect, AffineTransform, Color>;

// Linear blend, t in 0...1 (values of different kinds give `to`).
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double t);

}  // namespace uikit
