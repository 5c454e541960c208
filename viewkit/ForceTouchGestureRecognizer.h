#pragma once
#include <memory>
#include <string>

#include "platform/uikit/GestureRecognizer.h"

namespace tesvane {

// A press that fires once its force reaches `threshold` of the most the hardware can report; hardware
// without force sensing never fires it. It fails when the finger lifts.
class ForceTouchGestureRecognizer : public uikit::GestureRecognizer {
 public:
  ForceTouchGestureRecognizer(std::weak_ptr<void> target, Action action);
  std::string className() const override { return "ForceTouchGestureRecognizer"; }

  double threshold() const { return threshold_; }

  void touchesBegan(const uikit::Touches& touches, const uikit::Event& event) override;
  void touchesMoved(const uikit::Touches& touches, const uikit::Event& event) override;
  void touchesEnded(const uikit::Touches& touches, const uikit::Event& event) override;
  void touchesCancelled(const uikit::Touches& touches, const uikit::Event& event) override;

 private:
  void handleForce(const uikit::Touches& touches);
  double threshold_ = 0.75;
};

}  // namespace tesvane
