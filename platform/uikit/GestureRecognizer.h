#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/Object.h"
#include "platform/uikit/Touch.h"

namespace uikit {

class View;

enum class GestureRecognizerState { possible, began, changed, ended, cancelled, failed };

// Recognises a gesture from the touches that reach its view (or the view's subviews). Actions run on
// began, changed and ended (discrete kinds: ended only); after a sequence the state returns to possible.
class GestureRecognizer : public Object {
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  GestureRecognizer() = default;
  // The action runs only while `target` lives (an empty target never expires).
  GestureRecognizer(std::weak_ptr<void> target, Action action);
  std::string className() const override { return "GestureRecognizer"; }

  void addTarget(std::weak_ptr<void> target, Action action);
  void removeAllTargets() { targets_.clear(); }

  GestureRecognizerState state() const { return state_; }
  // Subclasses move the state; began/changed/ended run the actions, ended/cancelled/failed end the sequence.
  void setState(GestureRecognizerState s);
  std::shared_ptr<View> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
  // A discrete recognizer fires once, at ended.
  virtual bool isDiscrete() const { return false; }
  // The centroid of the current touches; nullptr = window coordinates.
  Point locationInView(const std::shared_ptr<View>& view) const;
  std::size_t numberOfTouches() const { return touches_.size(); }

  // Subclass hooks: call the base first.
  virtual void touchesBegan(const Touches& touches, const Event& event);
  virtual void touchesMoved(const Touches& touches, const Event& event);
  virtual void touchesEnded(const Touches& touches, const Event& event);
  virtual void touchesCancelled(const Touches& touches, const Event& event);
  // Back to possible after a sequence.
  virtual void reset();

  // The view that holds it (View::addGestureRecognizer).
  void setView(const std::weak_ptr<View>& v) { view_ = v; }
  // Set by the dispatcher: the recognizer recognised in this sequence and took the touches.
  bool hasRecognizedInSequence() const { return recognizedInSequence_; }
  void beginSequence() {
    recognizedInSequence_ = false;
    ++sequence_;
  }
  // Counts touch sequences, so delayed checks can tell whether their sequence is still the current one.
  std::uint64_t sequence() const { return sequence_; }
  bool isSequenceOver() const;

 protected:
  const Touches& currentTouches() const { return touches_; }

 private:
  void runActions();
  Point convert(Point windowPoint, const std::shared_ptr<View>& view) const;
  struct Target {
    std::weak_ptr<void> target;
    bool hasTarget;
    Action action;
  };
  std::vector<Target> targets_;
  std::weak_ptr<View> view_;
  GestureRecognizerState state_ = GestureRecognizerState::possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool recognizedInSequence_ = false;
  std::uint64_t sequence_ = 0;
  Touches touches_;
  std::optional<Point> lastLocation_;
};

}  // namespace uikit
