#pragma once
#include "platform/uikit/Geometry.h"

namespace uikit {

// The device screen. Bounds are in points and follow rotation; the profile sets them.
class Screen {
 public:
  static Screen& mainScreen();
  Rect bounds() const { return bounds_; }
  double scale() const { return scale_; }
  double nativeScale() const { return scale_; }
  Rect nativeBounds() const;
  double brightness() const { return brightness_; }
  void setBrightness(double b) { brightness_ = b; }

  // Set by Device::applyProfile and rotation.
  void setBounds(const Rect& b) { bounds_ = b; }
  void setScale(double s) { scale_ = s; }

 private:
  Screen() = default;
  Rect bounds_{0, 0, 375, 812};
  double scale_ = 3;
  double brightness_ = 0.5;
};

}  // namespace uikit
