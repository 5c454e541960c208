#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/uikit/TapGestureRecognizer.h"

namespace tesvane {

// A tap that counts only when the finger is lifted within `tapMaxDelay` of touching down: a check that
// long after each touch-down fails the recognizer if the tap has not been recognised by then.
class UIShortTapGestureRecognizer : public uikit::TapGestureRecognizer {
 public:
  UIShortTapGestureRecognizer(std::weak_ptr<void> target, Action action);
  std::string className() const override { return "UIShortTapGestureRecognizer"; }

  double tapMaxDelay() const { return tapMaxDelay_; }

  void touchesBegan(const uikit::Touches& touches, const uikit::Event& event) override;
  void reset() override;

 private:
  double tapMaxDelay_ = 0.2;
  // Counts finished touch sequences. A check fails only the sequence that scheduled it: a quick second tap
  // must not be failed by the first tap's check.
  std::uint64_t sequence_ = 0;
};

}  // namespace tesvane
