/*
 * Implements text field editing on the responder chain and models the on-screen keyboard as
 * process-wide state. Becoming first responder posts the will/did show pair through the default
 * notification center. Resigning posts the hide pair, except while focus moves to another field,
 * which the focusMoving flag marks for the length of the base becomeFirstResponder call.
 * Keyboard::frame derives the keyboard rectangle from the device profile and orientation, and
 * userInfo packs it with the duration for each notification.
 */
#include "platform/uikit/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextMetrics.h"

namespace uikit {

namespace {
// Holds whether the last posted keyboard notification was a show; isVisible reads it, and
// resignFirstResponder reads it so it never posts a second hide.
bool& keyboardShown() {
  static bool shown = false;
  return shown;
}
// Focus moving from one field to another keeps the keyboard up.
bool& focusMoving() {
  static bool moving = false;
  return moving;
}

void postKeyboard(bool show) {
  auto& center = foundation::NotificationCenter::defaultCenter();
  center.postNotificationName(show ? Keyboard::willShowNotification : Keyboard::willHideNotification,
                              foundation::Value(), Keyboard::userInfo(show));
  // The flag changes between the two posts, so will-observers still see the old value and
  // did-observers see the new one.
  keyboardShown() = show;
  center.postNotificationName(show ? Keyboard::didShowNotification : Keyboard::didHideNotification,
                              foundation::Value(), Keyboard::userInfo(show));
}
}  // namespace

Rect Keyboard::frame(bool shown) {
  Rect s = Screen::mainScreen().bounds();
  const auto& profile = Device::currentDevice().profile();
  // Portrait heights are 398 on a pad, 336 with a notch and 260 otherwise; landscape replaces them
  // with 352 on a pad or 209.
  double h = profile.idiom == UserInterfaceIdiom::pad ? 398 : (profile.hasNotch() ? 336 : 260);
  if (Device::currentDevice().isLandscape()) h = profile.idiom == UserInterfaceIdiom::pad ? 352 : 209;
  // On an 844-high screen with height 336, the shown frame has y = 508, while the hidden one has y
  // = 844, just below the bottom edge.
  return Rect(0, shown ? s.height() - h : s.height(), s.width(), h);
}

foundation::Value Keyboard::userInfo(bool shown) {
  Rect f = frame(shown);
  foundation::Value::Dictionary rect{
      {"x", f.minX()}, {"y", f.minY()}, {"width", f.width()}, {"height", f.height()}};
  return foundation::Value(foundation::Value::Dictionary{{frameEndKey, foundation::Value(rect)},
                                                         {durationKey, animationDuration}});
}

Rect Keyboard::frameFromUserInfo(const foundation::Value& userInfo) {
  // Reads back the dictionary that userInfo wrote, so the frameEndKey entry must hold x, y, width
  // and height.
  const auto& r = userInfo.get(frameEndKey);
  return Rect(r.get("x").doubleValue(), r.get("y").doubleValue(), r.get("width").doubleValue(),
              r.get("height").doubleValue());
}

// A field that went away while editing took its keyboard with it.
bool Keyboard::isVisible() { return keyboardShown() && Responder::currentFirstResponder() != nullptr; }

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  // Keeps the field alive while delegate callbacks and control actions run.
  auto keep = self<TextField>();
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  // While this is set, the previous first responder resigning inside the base call skips its hide
  // notification.
  focusMoving() = true;
  bool became = Control::becomeFirstResponder();
  focusMoving() = false;
  if (!became) return false;
  // Shown again on a focus change too (the new field may need another keyboard).
  postKeyboard(true);
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEvents::editingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  // A field that is not editing counts as resigned, with no delegate calls and no notifications.
  if (!isFirstResponder()) return true;
  auto keep = self<TextField>();
  if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
  Control::resignFirstResponder();
  if (keyboardShown() && !focusMoving()) postKeyboard(false);
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvents::editingDidEnd);
  return true;
}

void TextField::typeText(const std::string& s) {
  auto keep = self<TextField>();
  if (!isFirstResponder() && !becomeFirstResponder()) return;
  // The insertion range is empty and sits at the end of the text, measured in the attributed
  // string's length units.
  TextRange at{AttributedString(text_).length(), 0};
  if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, at, s)) return;
  text_ += s;
  sendActionsForControlEvents(ControlEvents::editingChanged);
}

void TextField::pressReturn() {
  auto keep = self<TextField>();
  if (!isFirstResponder()) return;
  bool go = true;
  if (auto d = delegate()) go = d->textFieldShouldReturn(*this);
  if (go) sendActionsForControlEvents(ControlEvents::editingDidEndOnExit);
}

void TextField::touchesEnded(const Touches& touches, const Event& event) {
  // Read before the base call, which may end tracking.
  bool inside = isTracking() && isTouchInside();
  Control::touchesEnded(touches, event);
  if (inside && isEnabled()) becomeFirstResponder();
}

std::optional<std::string> TextField::dumpText() const {
  if (text_.empty())
    return placeholder_.empty() ? std::nullopt : std::optional<std::string>("(" + placeholder_ + ")");
  if (secure_) return std::string(TextMetrics::codePointCount(text_), '*');
  return text_;
}

}  // namespace uikit
