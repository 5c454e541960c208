#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/View.h"

namespace uikit {

enum class ControlState : unsigned {
  normal = 0,
  highlighted = 1u << 0,
  disabled = 1u << 1,
  selected = 1u << 2
};
inline ControlState operator|(ControlState a, ControlState b) {
  return ControlState(unsigned(a) | unsigned(b));
}
inline bool hasState(ControlState set, ControlState s) { return (unsigned(set) & unsigned(s)) != 0; }

enum class ControlEvents : unsigned {
  touchDown = 1u << 0,
  touchDownRepeat = 1u << 1,
  touchDragInside = 1u << 2,
  touchDragOutside = 1u << 3,
  touchDragEnter = 1u << 4,
  touchDragExit = 1u << 5,
  touchUpInside = 1u << 6,
  touchUpOutside = 1u << 7,
  touchCancel = 1u << 8,
  valueChanged = 1u << 12,
  primaryActionTriggered = 1u << 13,
  editingDidBegin = 1u << 16,
  editingChanged = 1u << 17,
  editingDidEnd = 1u << 18,
  editingDidEndOnExit = 1u << 19,
};
inline ControlEvents operator|(ControlEvents a, ControlEvents b) {
  return ControlEvents(unsigned(a) | unsigned(b));
}
inline bool hasEvent(ControlEvents set, ControlEvents e) { return (unsigned(set) & unsigned(e)) != 0; }

// A view that sends actions to targets on control events, and keeps enabled / selected / highlighted state.
class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;

  explicit Control(const Rect& frame = Rect()) : View(frame) {}
  std::string className() const override { return "Control"; }

  // Target-action with a member function: an identical (target, action, event) triple is stored once.
  template <class T, class S>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)(const std::shared_ptr<S>&),
                 ControlEvents events) {
    std::weak_ptr<T> weak = target;
    addTarget(
        std::weak_ptr<void>(target), actionId(method),
        [weak, method](Control& sender) {
          if (auto t = weak.lock()) ((*t).*method)(std::dynamic_pointer_cast<S>(sender.shared_from_this()));
        },
        events);
  }
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)(), ControlEvents events) {
    std::weak_ptr<T> weak = target;
    addTarget(
        std::weak_ptr<void>(target), actionId(method),
        [weak, method](Control&) {
          if (auto t = weak.lock()) ((*t).*method)();
        },
        events);
  }
  // Named action (the name gives the identity). The action runs only while the target lives; an empty
  // target never expires.
  void addTarget(std::weak_ptr<void> target, const std::string& actionName, Action action,
                 ControlEvents events);
  // An anonymous action (never merged with another).
  void addAction(Action action, ControlEvents events);
  // Removes the target's actions for the events (all of its actions when actionName is empty).
  void removeTarget(const std::shared_ptr<void>& target, const std::string& actionName, ControlEvents events);
  void removeAllTargets() { actions_.clear(); }
  std::size_t actionCount(ControlEvents event) const;

  // Test hook: runs the actions of every event in `events`, in the order added.
  void sendActionsForControlEvents(ControlEvents events);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool e);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h);
  ControlState state() const;
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;

 protected:
  // State changed: subclasses refresh what they show.
  virtual void stateDidChange() {}
  template <class M>
  static std::string actionId(M method) {
    std::string id(sizeof(M), '\0');
    std::memcpy(id.data(), &method, sizeof(M));
    return id;
  }

 private:
  struct Entry {
    std::weak_ptr<void> target;
    const void* targetId;
    bool hasTarget;
    std::string actionName;  // "" for anonymous actions
    Action action;
    ControlEvents event;  // a single event
  };
  std::vector<Entry> actions_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
};

}  // namespace uikit
