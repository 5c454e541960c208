/*
 * Keeps a value clamped to a minimum–maximum range and maps between it and the thumb's place on a
 * track. Touches feed drag with the value under the finger; drag sends valueChanged at once when
 * continuous, otherwise marks it pending, and release or cancel flushes the pending change,
 * release also sending touchUpInside. Thumb images fall back to the normal state's image; without
 * one the thumb is 28 × 28.
 */
#include "platform/uikit/Slider.h"

#include <algorithm>

namespace uikit {

// The std::max keeps the upper bound at least min_; the animated flag has no effect.
void Slider::setValue(double v, bool) { value_ = std::clamp(v, min_, std::max(min_, max_)); }

// Min 0, max 1, value 0.5: setMinimumValue(2) raises the maximum and the value to 2.
void Slider::setMinimumValue(double v) {
  min_ = v;
  if (max_ < min_) max_ = min_;
  setValue(value_);
}

void Slider::setMaximumValue(double v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  setValue(value_);
}

std::shared_ptr<Image> Slider::thumbImageForState(ControlState s) const {
  if (auto it = thumbImages_.find(s); it != thumbImages_.end()) return it->second;
  if (auto it = thumbImages_.find(ControlState::normal); it != thumbImages_.end()) return it->second;
  return nullptr;
}

Size Slider::thumbSize() const {
  if (auto img = currentThumbImage()) return img->size();
  return Size{28, 28};
}

Rect Slider::trackRectForBounds(const Rect& b) const {
  return Rect(b.minX() + 2, b.midY() - 1, b.width() - 4, 2);
}

Rect Slider::thumbRectForBounds(const Rect&, const Rect& track, double value) const {
  Size t = thumbSize();
  double range = max_ - min_;
  // A zero range places the thumb at the track's start.
  double f = range > 0 ? (value - min_) / range : 0;
  return Rect(track.minX() + f * (track.width() - t.width), track.midY() - t.height / 2, t.width, t.height);
}

double Slider::valueAt(Point p) const {
  Rect track = trackRectForBounds(bounds());
  double usable = track.width() - thumbSize().width;
  if (usable <= 0) return min_;
  // Measured from the thumb's centre: a 100 pt track at x 2 with a 28 pt thumb leaves 72 usable,
  // so x 52 gives 0.5.
  double f = (p.x - track.minX() - thumbSize().width / 2) / usable;
  return min_ + std::clamp(f, 0.0, 1.0) * (max_ - min_);
}

void Slider::drag(double v) {
  auto keep = self<Slider>();
  dragging_ = true;
  double before = value_;
  setValue(v);
  // An unchanged value sends nothing but leaves dragging_ set.
  if (value_ == before) return;
  if (continuous_) {
    sendActionsForControlEvents(ControlEvents::valueChanged);
  } else {
    pendingChange_ = true;
  }
}

void Slider::release() {
  if (!dragging_) return;
  auto keep = self<Slider>();
  dragging_ = false;
  if (pendingChange_) {
    pendingChange_ = false;
    sendActionsForControlEvents(ControlEvents::valueChanged);
  }
  sendActionsForControlEvents(ControlEvents::touchUpInside);
}

void Slider::touchesBegan(const Touches& touches, const Event&) {
  if (!isEnabled() || touches.empty()) return;
  setHighlighted(true);
  sendActionsForControlEvents(ControlEvents::touchDown);
  drag(valueAt(touches.front()->locationInView(self<View>())));
}

void Slider::touchesMoved(const Touches& touches, const Event&) {
  if (!dragging_ || touches.empty()) return;
  drag(valueAt(touches.front()->locationInView(self<View>())));
}

void Slider::touchesEnded(const Touches&, const Event&) {
  setHighlighted(false);
  release();
}

// A pending change is still sent, but never touchUpInside.
void Slider::touchesCancelled(const Touches&, const Event&) {
  setHighlighted(false);
  dragging_ = false;
  if (pendingChange_) {
    pendingChange_ = false;
    sendActionsForControlEvents(ControlEvents::valueChanged);
  }
}

std::vector<std::string> Slider::dumpExtras() const { return {"value=" + formatNumber(value_)}; }

}  // namespace uikit
