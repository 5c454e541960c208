/*
 * Declares a two-state control fixed at 51 by 31 points, whatever size the frame asks for. Setting
 * the value directly sends nothing, while a tap or toggle flips it and sends valueChanged.
 */
#pragma once
#include <optional>

#include "platform/uikit/Control.h"

namespace uikit {

// On or off; a tap toggles it and sends valueChanged.
class Switch : public Control {
 public:
  explicit Switch(const Rect& frame = Rect()) : Control(Rect(frame.origin, Size{51, 31})) {}
  std::string className() const override { return "Switch"; }
  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false) {
    (void)animated;
    on_ = on;
  }
  std::optional<Color> onTintColor() const { return onTint_; }
  void setOnTintColor(std::optional<Color> c) { onTint_ = c; }
  std::optional<Color> thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(std::optional<Color> c) { thumbTint_ = c; }
  // Test hook: the user flips it.
  void toggle() {
    // Holds the switch alive while its actions run, even if one of them drops the last other
    // reference.
    auto keep = self<Switch>();
    setOn(!on_, true);
    sendActionsForControlEvents(ControlEvents::valueChanged);
  }
  void touchesEnded(const Touches& touches, const Event& event) override {
    // Read before the base handler runs, since it may end tracking.
    bool inside = isTracking() && isTouchInside();
    Control::touchesEnded(touches, event);
    if (inside && isEnabled()) toggle();
  }
  std::vector<std::string> dumpExtras() const override { return {on_ ? "on" : "off"}; }

 private:
  bool on_ = false;
  std::optional<Color> onTint_, thumbTint_;
};

}  // namespace uikit
