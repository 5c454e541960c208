/*
 * Declares the text field, its delegate hooks and the keyboard model that it posts. Each
 * should-method of TextFieldDelegate allows the change by default, so a delegate overrides only
 * the vetoes it needs. The field holds its delegate weakly and locks it for each call. Keyboard
 * gathers the notification names, userInfo keys and geometry helpers that TextField.cpp uses.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"

namespace uikit {

class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  // Returning false keeps the field from becoming first responder, and becomeFirstResponder then
  // returns false.
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  // Returning false keeps the field editing, and resignFirstResponder then reports failure.
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  // typeText calls this with an empty range at the end of the text; returning false drops the
  // typed string.
  virtual bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& /*replacement*/) {
    return true;
  }
  // Returning false suppresses the editingDidEndOnExit action; the field stays first responder
  // either way.
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class KeyboardType { defaultType, emailAddress, numberPad, URL };
enum class ReturnKeyType { defaultKey, go, done, send, search, next };

// The on-screen keyboard's notifications. userInfo: the end frame as a dictionary {x, y, width, height}
// under frameEndKey and the animation duration (0.25 s) under durationKey.
struct Keyboard {
  static constexpr const char* willShowNotification = "UIKeyboardWillShowNotification";
  static constexpr const char* didShowNotification = "UIKeyboardDidShowNotification";
  static constexpr const char* willHideNotification = "UIKeyboardWillHideNotification";
  static constexpr const char* didHideNotification = "UIKeyboardDidHideNotification";
  static constexpr const char* frameEndKey = "UIKeyboardFrameEndUserInfoKey";
  static constexpr const char* durationKey = "UIKeyboardAnimationDurationUserInfoKey";
  static constexpr double animationDuration = 0.25;
  // The keyboard's frame on the current screen when shown (or just below it when hidden).
  static Rect frame(bool shown);
  // Returns a dictionary with the frame, as x, y, width and height, under frameEndKey and
  // animationDuration under durationKey.
  static foundation::Value userInfo(bool shown);
  static Rect frameFromUserInfo(const foundation::Value& userInfo);
  // True only while a show was the last post and some responder is still first.
  static bool isVisible();
};

// One line of editable text. Editing starts with becomeFirstResponder and posts the keyboard notifications.
class TextField : public Control {
 public:
  explicit TextField(const Rect& frame = Rect()) : Control(frame) {}
  std::string className() const override { return "TextField"; }

  const std::string& text() const { return text_; }
  // Setting text directly sends no editing actions and asks no delegate.
  void setText(std::string t) { text_ = std::move(t); }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
  Font font() const { return font_; }
  void setFont(Font f) { font_ = std::move(f); }
  std::optional<Color> textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> c) { textColor_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool s) { secure_ = s; }
  // Editing is exactly first-responder status; there is no separate flag.
  bool isEditing() const { return isFirstResponder(); }
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TextFieldDelegate>& d) { delegate_ = d; }

  // A disabled field refuses focus, so typeText and taps on it do nothing.
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // Test hooks: type text (editing begins first when needed), press return.
  void typeText(const std::string& s);
  void pressReturn();

  void touchesEnded(const Touches& touches, const Event& event) override;
  std::optional<std::string> dumpText() const override;

 private:
  std::string text_;
  std::string placeholder_;
  Font font_ = Font::systemFontOfSize(17);
  std::optional<Color> textColor_;
  TextAlignment alignment_ = TextAlignment::natural;
  KeyboardType keyboardType_ = KeyboardType::defaultType;
  ReturnKeyType returnKeyType_ = ReturnKeyType::defaultKey;
  bool secure_ = false;
  // The field does not keep its delegate alive. Once the delegate is released, every hook behaves
  // as the default would.
  std::weak_ptr<TextFieldDelegate> delegate_;
};

}  // namespace uikit
