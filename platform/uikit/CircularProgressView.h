/*
 * Declares a progress ring view that only stores its settings. setValue clamps the value and
 * records an animation duration. The dump lists the value.
 */
#pragma once
#include <optional>

#include "platform/uikit/View.h"

namespace uikit {

// A progress ring: value 0...1 drawn as an arc from startAngle over a track.
class CircularProgressView : public View {
 public:
  // Not opaque, so the ring is drawn over what lies behind it.
  explicit CircularProgressView(const Rect& frame = Rect()) : View(frame) { setOpaque(false); }
  std::string className() const override { return "CircularProgressView"; }

  double value() const { return value_; }
  // Clamped to 0...1. Animated changes are recorded with their duration.
  void setValue(double v, bool animated = false, double duration = 0.25);
  // Zero after a change that is not animated, and also before any setValue.
  double lastAnimationDuration() const { return lastDuration_; }
  std::optional<Color> progressColor() const { return progressColor_; }
  void setProgressColor(std::optional<Color> c) { progressColor_ = c; }
  std::optional<Color> trackColor() const { return trackColor_; }
  void setTrackColor(std::optional<Color> c) { trackColor_ = c; }
  double barWidth() const { return barWidth_; }
  void setBarWidth(double w) { barWidth_ = w; }
  double startAngle() const { return startAngle_; }
  void setStartAngle(double a) { startAngle_ = a; }
  bool isHintHidden() const { return hintHidden_; }
  void setHintHidden(bool h) { hintHidden_ = h; }
  // The value is the only extra shown in the dump; colours, width and angle are left out.
  std::vector<std::string> dumpExtras() const override { return {"value=" + formatNumber(value_)}; }

 private:
  double value_ = 0;
  double lastDuration_ = 0;
  std::optional<Color> progressColor_;
  std::optional<Color> trackColor_;
  // Defaults: a bar width of 4 and a start angle of -90.
  double barWidth_ = 4;
  double startAngle_ = -90;
  bool hintHidden_ = false;
};

}  // namespace uikit
