#pragma once
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ScrollView.h"

namespace uikit {

// A quick straight move: at least 50 pt in an allowed direction within 0.5 s of touch-down.
class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  std::string className() const override { return "SwipeGestureRecognizer"; }
  bool isDiscrete() const override { return true; }

  // Bit set of SwipeDirection values; right by default.
  unsigned direction() const { return direction_; }
  void setDirection(SwipeDirection d) { direction_ = unsigned(d); }
  void setDirections(unsigned mask) { direction_ = mask; }
  static constexpr double minimumDistance = 50;
  static constexpr double maximumDuration = 0.5;

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;

 private:
  void check(const Touches& touches, bool final);
  unsigned direction_ = unsigned(SwipeDirection::right);
  Point start_;
  double startTime_ = 0;
};

}  // namespace uikit
