/*
 * Keeps a control's list of actions, each tied to one single event, and runs them as touches
 * begin, move, end or cancel. Registration splits an event set into single events, and sending
 * walks the stored entries in the order they were added. The touch handlers track the press and
 * whether the finger is inside a margin around the bounds. They update the highlighted state
 * before sending events, so actions see the new state. Moved, ended and cancelled do nothing
 * unless a began on an enabled control set tracking first.
 */
#include "platform/uikit/Control.h"

namespace uikit {

namespace {
// The single events in a set, lowest bit first.
std::vector<ControlEvents> split(ControlEvents events) {
  std::vector<ControlEvents> out;
  // Tests every bit of unsigned, and the loop ends when the shift moves the bit out. Example:
  // touchDown|touchUpInside gives [touchDown, touchUpInside].
  for (unsigned bit = 1; bit != 0; bit <<= 1) {
    if (unsigned(events) & bit) out.push_back(ControlEvents(bit));
  }
  return out;
}
}  // namespace

void Control::addTarget(std::weak_ptr<void> target, const std::string& actionName, Action action,
                        ControlEvents events) {
  // The target's address is the identity used for duplicate checks and removal. An expired or
  // empty target gives null and hasTarget false, so its entries always run.
  auto locked = target.lock();
  const void* id = locked.get();
  bool hasTarget = id != nullptr;
  for (ControlEvents e : split(events)) {
    bool duplicate = false;
    for (const auto& a : actions_) {
      // Only named actions merge, because an empty name never counts as a duplicate. Adding a name
      // for touchDown|touchUpInside when its touchDown entry exists stores only touchUpInside.
      if (a.targetId == id && a.actionName == actionName && a.event == e && !actionName.empty()) {
        duplicate = true;
        break;
      }
    }
    if (!duplicate) actions_.push_back(Entry{target, id, hasTarget, actionName, action, e});
  }
}

void Control::addAction(Action action, ControlEvents events) {
  for (ControlEvents e : split(events)) actions_.push_back(Entry{{}, nullptr, false, "", action, e});
}

void Control::removeTarget(const std::shared_ptr<void>& target, const std::string& actionName,
                           ControlEvents events) {
  const void* id = target.get();
  // A null target matches every entry and an empty name matches every name, including the empty
  // names of anonymous actions.
  std::erase_if(actions_, [&](const Entry& a) {
    return (id == nullptr || a.targetId == id) && (actionName.empty() || a.actionName == actionName) &&
           hasEvent(events, a.event);
  });
}

std::size_t Control::actionCount(ControlEvents event) const {
  std::size_t n = 0;
  for (const auto& a : actions_) {
    if (hasEvent(event, a.event)) ++n;
  }
  return n;
}

void Control::sendActionsForControlEvents(ControlEvents events) {
  auto keep = self<Control>();
  // Copy: an action may add or remove actions.
  auto entries = actions_;
  for (const auto& a : entries) {
    if (!hasEvent(events, a.event)) continue;
    if (a.hasTarget && a.target.expired()) continue;
    if (a.action) a.action(*this);
  }
}

void Control::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  stateDidChange();
}

void Control::setSelected(bool s) {
  if (selected_ == s) return;
  selected_ = s;
  stateDidChange();
}

void Control::setHighlighted(bool h) {
  if (highlighted_ == h) return;
  highlighted_ = h;
  stateDidChange();
}

// Example: highlighted and disabled gives 1|2 = 3, and an enabled, unselected, unhighlighted
// control gives normal (0).
ControlState Control::state() const {
  unsigned s = 0;
  if (highlighted_) s |= unsigned(ControlState::highlighted);
  if (!enabled_) s |= unsigned(ControlState::disabled);
  if (selected_) s |= unsigned(ControlState::selected);
  return ControlState(s);
}

void Control::touchesBegan(const Touches& touches, const Event&) {
  if (!enabled_ || touches.empty()) return;
  auto keep = self<Control>();
  tracking_ = true;
  touchInside_ = true;
  setHighlighted(true);
  sendActionsForControlEvents(ControlEvents::touchDown);
}

void Control::touchesMoved(const Touches& touches, const Event&) {
  if (!tracking_ || touches.empty()) return;
  auto keep = self<Control>();
  Point p = touches.front()->locationInView(keep);
  // The touch counts as inside within a margin around the bounds.
  bool inside = bounds().insetBy(-70, -70).contains(p);
  // Enter and exit fire only when the touch crosses the edge, while drag inside or outside is sent
  // on every move. With bounds (0,0,100,44) the grown rect is (-70,-70,240,184), so (150,20) still
  // counts as inside.
  if (inside != touchInside_) {
    touchInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(inside ? ControlEvents::touchDragEnter : ControlEvents::touchDragExit);
  }
  sendActionsForControlEvents(inside ? ControlEvents::touchDragInside : ControlEvents::touchDragOutside);
}

void Control::touchesEnded(const Touches& touches, const Event&) {
  if (!tracking_) return;
  auto keep = self<Control>();
  tracking_ = false;
  setHighlighted(false);
  bool inside = touchInside_;
  // The final touch location decides inside, and with no touches the last tracked value is used.
  // Tracking is cleared before sending, so actions see isTracking false.
  if (!touches.empty()) inside = bounds().insetBy(-70, -70).contains(touches.front()->locationInView(keep));
  touchInside_ = false;
  sendActionsForControlEvents(inside ? ControlEvents::touchUpInside : ControlEvents::touchUpOutside);
}

void Control::touchesCancelled(const Touches&, const Event&) {
  if (!tracking_) return;
  auto keep = self<Control>();
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(ControlEvents::touchCancel);
}

}  // namespace uikit
