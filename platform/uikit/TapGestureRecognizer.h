#pragma once
#include <cstdint>

#include "platform/uikit/GestureRecognizer.h"

namespace uikit {

// Taps: recognised at the last touch-up when every touch stayed within 10 pt of its touch-down; with
// several taps required, each next tap must start within 0.35 s.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  std::string className() const override { return "TapGestureRecognizer"; }
  bool isDiscrete() const override { return true; }

  long numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(long n) { tapsRequired_ = n < 1 ? 1 : n; }
  long numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(long n) { touchesRequired_ = n < 1 ? 1 : n; }
  static constexpr double allowableMovement = 10;
  static constexpr double maximumTapInterval = 0.35;

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;
  void reset() override;

 private:
  Point start_;
  long tapsRequired_ = 1;
  long touchesRequired_ = 1;
  long taps_ = 0;
  std::uint64_t waitGeneration_ = 0;
};

}  // namespace uikit
