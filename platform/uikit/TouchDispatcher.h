#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/Touch.h"

namespace uikit {

class GestureRecognizer;
class View;
class Window;

// Delivers one finger's touches: the hit view and its ancestors' recognizers see them; the view gets
// began/moved/ended unless a recognizer on the path recognised (then cancelled). The simulations are the
// driver's and tests' way of touching the screen, timed on the run-loop clock.
class TouchDispatcher {
 public:
  static TouchDispatcher& shared();

  // Primitive events, in the coordinates of the key window (or `window`).
  bool touchDown(Point p, double force = 0, std::shared_ptr<Window> window = nullptr);
  void touchMove(Point p, double force = 0);
  void touchUp(Point p);
  void touchCancel();
  bool isTouching() const { return sequence_.has_value(); }
  // The largest force the device reports (0 without force touch).
  static double maximumPossibleForce();

  // Simulations. Each answers false (and prints) when the view is not on screen or something else is hit.
  // On a view the finger lands on its centre (or the first uncovered point of it); the `...At` forms land
  // where they point, in the coordinates of the key window (or `window`), on whatever the hit-test finds
  // there.
  bool tap(const std::shared_ptr<View>& view);
  bool tap(const std::string& accessibilityIdentifier);
  bool tapAt(Point windowPoint);
  bool doubleTap(const std::shared_ptr<View>& view);
  bool doubleTapAt(Point windowPoint, std::shared_ptr<Window> window = nullptr);
  // Down now, up after `seconds` on the clock.
  bool longPress(const std::shared_ptr<View>& view, double seconds = 0.8);
  bool longPressAt(Point windowPoint, double seconds = 0.8, std::shared_ptr<Window> window = nullptr);
  // Down, force rising to `ratio` of the maximum in a few steps, up after 0.1 s.
  bool forcePress(const std::shared_ptr<View>& view, double ratio = 1.0);
  bool forcePressAt(Point windowPoint, double ratio = 1.0, std::shared_ptr<Window> window = nullptr);
  // A 120 pt move in 0.15 s from the view's centre (or its first uncovered point).
  bool swipe(const std::shared_ptr<View>& view, SwipeDirection direction);
  bool swipeAt(Point windowPoint, SwipeDirection direction, std::shared_ptr<Window> window = nullptr);
  // From and to in the view's coordinates, moves in steps over `seconds`.
  bool pan(const std::shared_ptr<View>& view, Point from, Point to, double seconds);
  // The same in key-window coordinates.
  bool panAt(Point from, Point to, double seconds, std::shared_ptr<Window> window = nullptr);

  // Recognizers report state changes (timers included).
  void recognizerChanged(GestureRecognizer& g);
  // Forgets a sequence in progress (tests).
  void reset();

 private:
  struct Sequence {
    std::shared_ptr<Window> window;
    std::shared_ptr<Touch> touch;
    std::shared_ptr<View> view;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    bool viewReceives = true;
    GestureRecognizer* claimedBy = nullptr;
  };
  void settle();
  bool inPlay(const GestureRecognizer& g) const;
  // The centre of a visible view in window coordinates, if it is the one hit there.
  std::optional<Point> hittablePoint(const std::shared_ptr<View>& view, bool requireHit);
  std::optional<Sequence> sequence_;
  bool settling_ = false;
};

}  // namespace uikit
