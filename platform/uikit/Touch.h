#pragma once
#include <memory>
#include <vector>

#include "platform/uikit/Geometry.h"

namespace uikit {

class View;
class Window;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

// One finger. Locations are kept in window coordinates and converted on request.
class Touch {
 public:
  Touch(std::shared_ptr<View> view, Point windowLocation, double timestamp, double force = 0,
        double maximumPossibleForce = 0);

  // nullptr: window coordinates.
  Point locationInView(const std::shared_ptr<View>& view) const;
  Point previousLocationInView(const std::shared_ptr<View>& view) const;
  double timestamp() const { return timestamp_; }
  double force() const { return force_; }
  double maximumPossibleForce() const { return maximumPossibleForce_; }
  TouchPhase phase() const { return phase_; }
  int tapCount() const { return tapCount_; }
  // The view the touch began in (the hit-test result).
  std::shared_ptr<View> view() const { return view_.lock(); }
  std::shared_ptr<Window> window() const { return window_.lock(); }

  // The touch dispatcher moves the finger.
  void update(TouchPhase phase, Point windowLocation, double timestamp, double force);
  void setTapCount(int n) { tapCount_ = n; }

 private:
  Point windowLocation_;
  Point previousWindowLocation_;
  double timestamp_ = 0;
  double force_ = 0;
  double maximumPossibleForce_ = 0;
  TouchPhase phase_ = TouchPhase::began;
  int tapCount_ = 1;
  std::weak_ptr<View> view_;
  std::weak_ptr<Window> window_;
};

using Touches = std::vector<std::shared_ptr<Touch>>;

// The touches of one delivery.
struct Event {
  Touches allTouches;
  double timestamp = 0;
};

}  // namespace uikit
