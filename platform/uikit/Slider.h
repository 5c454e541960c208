#pragma once
#include <map>
#include <memory>
#include <optional>

#include "platform/uikit/Control.h"
#include "platform/uikit/Image.h"

namespace uikit {

// A value between a minimum and a maximum, moved with a thumb along a track. A continuous slider sends
// valueChanged while it moves; otherwise once, on release.
class Slider : public Control {
 public:
  explicit Slider(const Rect& frame = Rect()) : Control(frame) {}
  std::string className() const override { return "Slider"; }

  double value() const { return value_; }
  // Clamped to the range.
  void setValue(double v, bool animated = false);
  double minimumValue() const { return min_; }
  void setMinimumValue(double v);
  double maximumValue() const { return max_; }
  void setMaximumValue(double v);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool c) { continuous_ = c; }
  void setThumbImage(std::shared_ptr<Image> image, ControlState state) {
    thumbImages_[state] = std::move(image);
  }
  std::shared_ptr<Image> thumbImageForState(ControlState state) const;
  std::shared_ptr<Image> currentThumbImage() const { return thumbImageForState(state()); }
  std::optional<Color> minimumTrackTintColor() const { return minTint_; }
  void setMinimumTrackTintColor(std::optional<Color> c) { minTint_ = c; }
  std::optional<Color> maximumTrackTintColor() const { return maxTint_; }
  void setMaximumTrackTintColor(std::optional<Color> c) { maxTint_ = c; }
  std::optional<Color> thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(std::optional<Color> c) { thumbTint_ = c; }

  // b inset 2 pt on each side, 2 pt high, centred vertically.
  virtual Rect trackRectForBounds(const Rect& b) const;
  // x = track.x + (value − min) / (max − min) × (track.w − thumb.w), centred on the track.
  virtual Rect thumbRectForBounds(const Rect& b, const Rect& track, double value) const;
  Size thumbSize() const;

  // Test hooks: the finger moves the thumb to v (valueChanged now when continuous), then lifts.
  void drag(double v);
  void release();

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;
  std::vector<std::string> dumpExtras() const override;

 private:
  double valueAt(Point p) const;
  double value_ = 0;
  double min_ = 0;
  double max_ = 1;
  bool continuous_ = true;
  bool dragging_ = false;
  bool pendingChange_ = false;
  std::map<ControlState, std::shared_ptr<Image>> thumbImages_;
  std::optional<Color> minTint_, maxTint_, thumbTint_;
};

}  // namespace uikit
