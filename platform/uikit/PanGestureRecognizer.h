#pragma once
#include <functional>
#include <vector>

#include "platform/uikit/GestureRecognizer.h"

namespace uikit {

// A drag: begins after 10 pt of movement, changes on every move, ends at touch-up.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  std::string className() const override { return "PanGestureRecognizer"; }
  static constexpr double hysteresis = 10;
  // A lift a moment after the last move still reads the flick; a pause before lifting reads none.
  static constexpr double velocityWindow = 0.1;

  // From the touch-down point, in the view's coordinates (nullptr = window).
  Point translationInView(const std::shared_ptr<View>& view) const;
  void setTranslation(Point translation, const std::shared_ptr<View>& view);
  // Points per second over the finger's last `velocityWindow` seconds on the clock.
  Point velocityInView(const std::shared_ptr<View>& view) const;

  // Asked once the finger has moved far enough, with the translation so far (window units): false fails the
  // gesture, so that recognizers further up the view tree can take the touches.
  void setShouldBegin(std::function<bool(Point translation)> shouldBegin) {
    shouldBegin_ = std::move(shouldBegin);
  }

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;
  void reset() override;

 private:
  struct Sample {
    double time;
    Point location;  // window
  };
  void sample(const Touches& touches);
  Point start_;    // window
  Point current_;  // window
  std::vector<Sample> samples_;
  std::function<bool(Point)> shouldBegin_;
};

}  // namespace uikit
