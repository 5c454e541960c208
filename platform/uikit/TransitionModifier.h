#pragma once
#include <string>
#include <vector>

#include "platform/uikit/Geometry.h"

namespace uikit {

enum class CascadeDirection { topToBottom, bottomToTop, leftToRight, rightToLeft };

// One instruction to the shared-element transition animator. Recorded, never rendered.
struct TransitionModifier {
  enum class Kind { clear, fade, scale, position, cascade, delay };
  Kind kind = Kind::fade;
  double value = 0;  // scale factor, cascade delta or delay seconds
  Point point;       // position
  CascadeDirection direction = CascadeDirection::topToBottom;
  bool delayMatchedViews = false;

  static TransitionModifier make(Kind k, double v = 0, Point p = {}) {
    TransitionModifier m;
    m.kind = k;
    m.value = v;
    m.point = p;
    return m;
  }
  static TransitionModifier clear() { return make(Kind::clear); }
  static TransitionModifier fade() { return make(Kind::fade); }
  static TransitionModifier scale(double s) { return make(Kind::scale, s); }
  static TransitionModifier position(Point p) { return make(Kind::position, 0, p); }
  static TransitionModifier cascade(double delta, CascadeDirection d, bool delayMatched) {
    TransitionModifier m = make(Kind::cascade, delta);
    m.direction = d;
    m.delayMatchedViews = delayMatched;
    return m;
  }
  static TransitionModifier delay(double s) { return make(Kind::delay, s); }
  std::string description() const;
  bool operator==(const TransitionModifier&) const = default;
};

// A view's part in shared-element transitions.
struct ViewTransitionOptions {
  std::string transitionId;
  std::vector<TransitionModifier> modifiers;
  bool isEnabled = true;
};

}  // namespace uikit

namespace uikit {

// A controller's part in shared-element transitions: off by default; "fade" when on.
struct ControllerTransitionOptions {
  bool isEnabled = false;
  std::string modalAnimationType = "fade";
  std::string navigationAnimationType = "fade";
};

}  // namespace uikit
