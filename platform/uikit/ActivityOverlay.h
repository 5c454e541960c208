#pragma once
#include <memory>

#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/View.h"

namespace uikit {

// What the busy overlay shows.
struct ActivityData {
  Size size{60, 60};
  int type = 0;  // the indicator's animation kind
  Color color = Color::whiteColor();
  Color backgroundColor = Color(0, 0, 0, 0.5);
  double alpha = 1;
};

// The full-window view of the overlay: it takes every touch, even when fully transparent.
class ActivityOverlayView : public View {
 public:
  using View::View;
  std::string className() const override { return "ActivityOverlay"; }
  std::shared_ptr<View> hitTest(Point point, const Event* event = nullptr) override;
};

// One busy overlay for the whole application, over the key window.
class ActivityOverlay {
 public:
  static ActivityOverlay& shared();
  // Shows the overlay (a second start replaces the data; there is only ever one).
  void startAnimating(const ActivityData& data);
  // Fades out over 0.2 s; nothing happens when nothing shows.
  void stopAnimating();
  bool isAnimating() const { return view_ != nullptr && !stopping_; }
  std::shared_ptr<ActivityOverlayView> view() const { return view_; }
  static constexpr double fadeDuration = 0.2;
  // Test hook.
  void reset();

 private:
  std::shared_ptr<ActivityOverlayView> view_;
  std::shared_ptr<ActivityIndicatorView> indicator_;
  bool stopping_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace uikit
