/*
 * Delivers one simulated finger at a time to gesture recognizers and to the hit-tested view, and
 * builds taps, presses, pans and swipes from it. touchDown hit-tests the window, gathers the
 * enabled recognizers of the view and its superviews into a Sequence and starts them. touchMove,
 * touchUp and touchCancel pass each phase to the recognizers still in play, settle, then pass it
 * to the view if it still receives touches. settle lets the first recognizer that recognises claim
 * the sequence and fails the others. Timed gestures schedule their later phases on the main queue.
 */
#include "platform/uikit/TouchDispatcher.h"

#include <algorithm>
#include <sstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

namespace uikit {

namespace {
// All timestamps come from the main run loop's clock.
double clockNow() { return foundation::RunLoop::main().now(); }

// After any of these states, a recognizer needs a reset before it can take part again.
bool terminal(GestureRecognizerState s) {
  return s == GestureRecognizerState::ended || s == GestureRecognizerState::cancelled ||
         s == GestureRecognizerState::failed;
}
// These are the states that let a recognizer claim the sequence in settle.
bool recognized(GestureRecognizerState s) {
  return s == GestureRecognizerState::began || s == GestureRecognizerState::changed ||
         s == GestureRecognizerState::ended;
}

std::string describeView(const std::shared_ptr<View>& v) {
  if (!v) return "nothing";
  std::string s = v->className();
  if (!v->accessibilityIdentifier().empty()) s += " #" + v->accessibilityIdentifier();
  return s;
}
}  // namespace

TouchDispatcher& TouchDispatcher::shared() {
  static TouchDispatcher d;
  return d;
}

double TouchDispatcher::maximumPossibleForce() {
  // Force-touch devices report a maximum force of 20/3 and all others 0, which makes a force press
  // carry zero force.
  return Device::currentDevice().profile().forceTouch ? 20.0 / 3.0 : 0.0;
}

void TouchDispatcher::reset() { sequence_.reset(); }

bool TouchDispatcher::inPlay(const GestureRecognizer& g) const {
  auto s = g.state();
  // Disabled recognizers, and ones already ended, failed or cancelled, receive no further touches.
  return g.isEnabled() && (s == GestureRecognizerState::possible || s == GestureRecognizerState::began ||
                           s == GestureRecognizerState::changed);
}

bool TouchDispatcher::touchDown(Point p, double force, std::shared_ptr<Window> window) {
  // Only one finger is modelled, so a new touch-down cancels any sequence that is still open.
  if (sequence_) touchCancel();
  if (!window) window = Application::sharedApplication().keyWindow();
  if (!window) {
    foundation::print("touch: no key window");
    return false;
  }
  auto hit = window->hitTest(p);
  if (!hit) {
    std::ostringstream at;
    at << p.x << "," << p.y;
    foundation::print("touch: no view takes touches at " + at.str() +
                      " (hidden, transparent, not interactive, or outside every view)");
    return false;
  }
  Sequence seq;
  seq.window = window;
  seq.view = hit;
  seq.touch = std::make_shared<Touch>(hit, p, clockNow(), force, maximumPossibleForce());
  // A single tap on a control belongs to the control, not to tap recognizers of the views around it.
  bool passedControl = false;
  for (auto v = hit; v; v = v->superview()) {
    if (auto sv = std::dynamic_pointer_cast<ScrollView>(v)) sv->panGestureRecognizer();
    for (const auto& g : v->gestureRecognizers()) {
      if (!g->isEnabled()) continue;
      auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(g);
      // Above the first control on the way up, single-tap recognizers are left out. The control's
      // own recognizers still join, because passedControl is set only after its loop.
      if (passedControl && tap && tap->numberOfTapsRequired() == 1) continue;
      // Only recognizers still at possible are told that a new sequence starts; the others join as
      // they are.
      if (g->state() == GestureRecognizerState::possible) g->beginSequence();
      seq.recognizers.push_back(g);
    }
    if (std::dynamic_pointer_cast<Control>(v)) passedControl = true;
  }
  sequence_ = std::move(seq);
  Touches touches{sequence_->touch};
  Event event{touches, clockNow()};
  // The loop runs over a copy and checks sequence_ again each time, because a callback can end the
  // sequence, for example through touchCancel, while the loop runs.
  auto recognizers = sequence_->recognizers;
  for (const auto& g : recognizers) {
    if (sequence_ && inPlay(*g)) g->touchesBegan(touches, event);
  }
  settle();
  // The view gets touchesBegan only after settle, so a recognizer that claims on touch-down and
  // cancels touches in the view keeps this sequence from the view entirely.
  if (sequence_ && sequence_->viewReceives) sequence_->view->touchesBegan(touches, event);
  return true;
}

void TouchDispatcher::touchMove(Point p, double force) {
  if (!sequence_) return;
  auto touch = sequence_->touch;
  touch->update(TouchPhase::moved, p, clockNow(), force);
  Touches touches{touch};
  Event event{touches, clockNow()};
  auto recognizers = sequence_->recognizers;
  for (const auto& g : recognizers) {
    if (sequence_ && inPlay(*g)) g->touchesMoved(touches, event);
  }
  settle();
  if (sequence_ && sequence_->viewReceives) sequence_->view->touchesMoved(touches, event);
}

void TouchDispatcher::touchUp(Point p) {
  if (!sequence_) return;
  auto seq = std::move(*sequence_);
  auto touch = seq.touch;
  touch->update(TouchPhase::ended, p, clockNow(), 0);
  Touches touches{touch};
  Event event{touches, clockNow()};
  sequence_ = std::move(seq);
  auto recognizers = sequence_->recognizers;
  for (const auto& g : recognizers) {
    if (sequence_ && inPlay(*g)) g->touchesEnded(touches, event);
  }
  settle();
  // If a callback during delivery already ended the sequence, nothing more is delivered.
  if (!sequence_) return;
  auto done = std::move(*sequence_);
  // The sequence is cleared before the view's touchesEnded, so a touch started from that callback
  // opens a fresh sequence instead of cancelling this one.
  sequence_.reset();
  if (done.viewReceives) done.view->touchesEnded(touches, event);
  for (const auto& g : done.recognizers) {
    // Terminal recognizers are reset for the next sequence. Ones still possible, such as a tap
    // waiting for its next tap, keep their state until recognizerChanged sees them end.
    if (terminal(g->state())) g->reset();
  }
}

void TouchDispatcher::touchCancel() {
  if (!sequence_) return;
  auto done = std::move(*sequence_);
  sequence_.reset();
  // The cancelled touch stays where it last was.
  done.touch->update(TouchPhase::cancelled, done.touch->locationInView(nullptr), clockNow(), 0);
  Touches touches{done.touch};
  Event event{touches, clockNow()};
  for (const auto& g : done.recognizers) {
    if (inPlay(*g)) g->touchesCancelled(touches, event);
  }
  if (done.viewReceives) done.view->touchesCancelled(touches, event);
  for (const auto& g : done.recognizers) {
    if (terminal(g->state())) g->reset();
  }
}

void TouchDispatcher::settle() {
  // settling_ keeps a nested call from re-entering while states change inside the loop.
  if (!sequence_ || settling_) return;
  settling_ = true;
  auto& seq = *sequence_;
  // Once the sequence is claimed, later recognitions by other recognizers change nothing here.
  if (!seq.claimedBy) {
    for (const auto& g : seq.recognizers) {
      if (!recognized(g->state())) continue;
      // The first recognizer to recognise takes the touches: the others fail.
      seq.claimedBy = g.get();
      for (const auto& other : seq.recognizers) {
        if (other != g && other->state() == GestureRecognizerState::possible) {
          other->setState(GestureRecognizerState::failed);
        }
      }
      // The view hears touchesCancelled once and then nothing more of the sequence.
      if (g->cancelsTouchesInView() && seq.viewReceives) {
        seq.viewReceives = false;
        Touches touches{seq.touch};
        seq.view->touchesCancelled(touches, Event{touches, clockNow()});
      }
      break;
    }
  }
  settling_ = false;
}

void TouchDispatcher::recognizerChanged(GestureRecognizer& g) {
  bool inSequence = false;
  if (sequence_) {
    // Recognizers are matched by address, since the caller passes a reference.
    for (const auto& r : sequence_->recognizers) inSequence = inSequence || r.get() == &g;
  }
  if (inSequence) {
    settle();
  } else if (terminal(g.state())) {
    // A timer ended it after its touches were gone.
    g.reset();
  }
}

// ---- simulations ----

std::optional<Point> TouchDispatcher::hittablePoint(const std::shared_ptr<View>& view, bool requireHit) {
  if (!view) return std::nullopt;
  auto window = view->window();
  if (!window) {
    foundation::print("touch: " + describeView(view) + " is not on screen");
    return std::nullopt;
  }
  Rect b = view->bounds();
  // The bounds centre is converted to window coordinates, where hitTest works.
  Point centre = view->convertPointToView(Point{b.midX(), b.midY()}, nullptr);
  if (!requireHit) return centre;
  auto reaches = [&](Point p) {
    auto hit = window->hitTest(p);
    // A view inside the hit target still counts (the touch reaches it through the responder chain).
    return hit && (hit->isDescendantOfView(view) || view->isDescendantOfView(hit));
  };
  if (reaches(centre)) return centre;
  // Partly covered: the first uncovered point of a grid over the view, as a finger would find it.
  for (int gy = 1; gy < 8; ++gy) {
    for (int gx = 1; gx < 8; ++gx) {
      // The grid holds interior points from 1/8 to 7/8 of each side, tried row by row from the
      // top. For an 80×40 view the first row tries x offsets 10, 20, … 70 at a y offset of 5.
      Point local{b.minX() + b.width() * gx / 8.0, b.minY() + b.height() * gy / 8.0};
      Point p = view->convertPointToView(local, nullptr);
      if (reaches(p)) return p;
    }
  }
  // The message names what covers the centre, or says that nothing there takes touches.
  if (auto cover = window->hitTest(centre)) {
    foundation::print("touch: " + describeView(view) + " is covered by " + describeView(cover));
  } else {
    std::ostringstream at;
    at << centre.x << "," << centre.y;
    foundation::print("touch: no view takes touches at " + at.str() +
                      " (hidden, transparent, not interactive, or outside every view)");
  }
  return std::nullopt;
}

bool TouchDispatcher::tapAt(Point p) {
  // Down and up run immediately one after the other, without the run loop turning in between.
  if (!touchDown(p)) return false;
  touchUp(p);
  return true;
}

bool TouchDispatcher::tap(const std::shared_ptr<View>& view) {
  auto p = hittablePoint(view, true);
  if (!p) return false;
  // The touch goes to the view's own window rather than the key window.
  if (!touchDown(*p, 0, view->window())) return false;
  touchUp(*p);
  return true;
}

bool TouchDispatcher::tap(const std::string& accessibilityIdentifier) {
  auto window = Application::sharedApplication().keyWindow();
  auto view = window ? window->viewWithAccessibilityIdentifier(accessibilityIdentifier) : nullptr;
  if (!view) {
    foundation::print("touch: no view \"" + accessibilityIdentifier + "\" on screen");
    return false;
  }
  return tap(view);
}

bool TouchDispatcher::doubleTapAt(Point p, std::shared_ptr<Window> window) {
  if (!touchDown(p, 0, window)) return false;
  touchUp(p);
  // The second touch-down comes right after the first lift, well inside a tap recognizer's 0.35 s
  // interval. It changes the recognizer's wait generation, so the pending failure check is
  // ignored.
  if (!touchDown(p, 0, window)) return false;
  touchUp(p);
  return true;
}

bool TouchDispatcher::doubleTap(const std::shared_ptr<View>& view) {
  auto p = hittablePoint(view, true);
  return p && doubleTapAt(*p, view->window());
}

bool TouchDispatcher::longPressAt(Point p, double seconds, std::shared_ptr<Window> window) {
  if (!touchDown(p, 0, std::move(window))) return false;
  // Only the lift is scheduled; the finger stays down until the main queue runs it after
  // `seconds`.
  foundation::DispatchQueue::main().asyncAfter(seconds, [p] { TouchDispatcher::shared().touchUp(p); });
  return true;
}

bool TouchDispatcher::longPress(const std::shared_ptr<View>& view, double seconds) {
  auto p = hittablePoint(view, true);
  return p && longPressAt(*p, seconds, view->window());
}

bool TouchDispatcher::forcePressAt(Point p, double ratio, std::shared_ptr<Window> window) {
  double max = maximumPossibleForce();
  if (!touchDown(p, 0, std::move(window))) return false;
  const int steps = 4;
  for (int i = 1; i <= steps; ++i) {
    // Force ramps in four steps up to ratio × max. With max 20/3 and ratio 0.6, the moves carry 1,
    // 2, 3 and 4, one every 0.02 s, and the lift follows at 0.1 s.
    double force = max * ratio * double(i) / steps;
    foundation::DispatchQueue::main().asyncAfter(
        0.02 * i, [p, force] { TouchDispatcher::shared().touchMove(p, force); });
  }
  foundation::DispatchQueue::main().asyncAfter(0.1, [p] { TouchDispatcher::shared().touchUp(p); });
  return true;
}

bool TouchDispatcher::forcePress(const std::shared_ptr<View>& view, double ratio) {
  auto p = hittablePoint(view, true);
  return p && forcePressAt(*p, ratio, view->window());
}

bool TouchDispatcher::panAt(Point a, Point b, double seconds, std::shared_ptr<Window> window) {
  if (!touchDown(a, 0, std::move(window))) return false;
  const int steps = 10;
  for (int i = 1; i <= steps; ++i) {
    double t = double(i) / steps;
    Point p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    // There are ten evenly spaced moves over `seconds`, and the last one also lifts the finger at
    // b.
    foundation::DispatchQueue::main().asyncAfter(seconds * t, [p, i] {
      auto& d = TouchDispatcher::shared();
      d.touchMove(p);
      if (i == steps) d.touchUp(p);
    });
  }
  return true;
}

bool TouchDispatcher::pan(const std::shared_ptr<View>& view, Point from, Point to, double seconds) {
  if (!view || !view->window()) {
    foundation::print("touch: " + describeView(view) + " is not on screen");
    return false;
  }
  // from and to are in the view's coordinates and are converted to window coordinates for the
  // finger.
  return panAt(view->convertPointToView(from, nullptr), view->convertPointToView(to, nullptr), seconds,
               view->window());
}

bool TouchDispatcher::swipeAt(Point from, SwipeDirection direction, std::shared_ptr<Window> window) {
  // Every swipe is a 120 pt pan lasting 0.15 s.
  const double distance = 120;
  Point to = from;
  switch (direction) {
    case SwipeDirection::left:
      to.x -= distance;
      break;
    case SwipeDirection::right:
      to.x += distance;
      break;
    case SwipeDirection::up:
      to.y -= distance;
      break;
    case SwipeDirection::down:
      to.y += distance;
      break;
  }
  return panAt(from, to, 0.15, std::move(window));
}

bool TouchDispatcher::swipe(const std::shared_ptr<View>& view, SwipeDirection direction) {
  // A finger cannot swipe what a popup covers: it starts where the view shows.
  auto p = hittablePoint(view, true);
  return p && swipeAt(*p, direction, view->window());
}

}  // namespace uikit
