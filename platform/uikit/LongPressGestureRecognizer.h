/*
 * Declares the long-press recognizer. A press held within allowableMovement points (10 by default)
 * for minimumPressDuration (0.5 by default, the delay given to the main queue) begins, then
 * reports changed on moves and ends or cancels with the touches.
 */
#pragma once
#include <cstdint>

#include "platform/uikit/GestureRecognizer.h"

namespace uikit {

// A press held still (within 10 pt) for the minimum duration; then changes on moves and ends at touch-up.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  std::string className() const override { return "LongPressGestureRecognizer"; }

  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double d) { minimumPressDuration_ = d; }
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double m) { allowableMovement_ = m; }

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;
  void reset() override;

 private:
  double minimumPressDuration_ = 0.5;
  double allowableMovement_ = 10;
  Point start_;
  // Bumped on every touch-down, touch-up, cancel and reset; a scheduled begin check runs only
  // while it still matches.
  std::uint64_t generation_ = 0;
};

}  // namespace uikit
