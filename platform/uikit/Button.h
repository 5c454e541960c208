/*
 * Declares a button control whose content is kept per control state in maps, plus a system or
 * custom type. The type chooses the default title font size and colour. Reads go through a single
 * fallback lookup, and the title, image and background views are made only when needed.
 */
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/AttributedString.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

namespace uikit {

enum class ButtonType { custom, system };

// A control with a title, an image and a background image per state. A state without its own value
// shows the normal state's.
class Button : public Control {
 public:
  explicit Button(const Rect& frame = Rect(), ButtonType type = ButtonType::custom);
  // Builds the button with an empty frame; the caller sets the frame or lets layout size it.
  static std::shared_ptr<Button> buttonWithType(ButtonType type) {
    return std::make_shared<Button>(Rect(), type);
  }
  std::string className() const override { return "Button"; }
  ButtonType buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, ControlState state);
  void setAttributedTitle(std::optional<AttributedString> title, ControlState state);
  void setTitleColor(std::optional<Color> color, ControlState state);
  void setImage(std::shared_ptr<Image> image, ControlState state);
  void setBackgroundImage(std::shared_ptr<Image> image, ControlState state);
  std::optional<std::string> titleForState(ControlState state) const;
  std::optional<AttributedString> attributedTitleForState(ControlState state) const;
  std::optional<Color> titleColorForState(ControlState state) const;
  std::shared_ptr<Image> imageForState(ControlState state) const;
  std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

  // What the current state shows.
  std::optional<std::string> currentTitle() const;
  std::shared_ptr<Image> currentImage() const;
  std::shared_ptr<Image> currentBackgroundImage() const;
  Color currentTitleColor() const;

  std::shared_ptr<Label> titleLabel();
  std::shared_ptr<ImageView> imageView();
  EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
  void setContentEdgeInsets(EdgeInsets e);
  EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
  void setTitleEdgeInsets(EdgeInsets e);
  EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
  void setImageEdgeInsets(EdgeInsets e);
  // Nothing in the button's own code reads this flag or showsTouchWhenHighlighted; both are only
  // stored.
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool a) { adjustsImageWhenHighlighted_ = a; }
  bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
  void setShowsTouchWhenHighlighted(bool s) { showsTouchWhenHighlighted_ = s; }

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  // The same as sizeThatFits, which ignores the proposed size anyway.
  Size intrinsicContentSize() const override { return sizeThatFits(Size{}); }
  std::optional<std::string> dumpText() const override;
  std::optional<std::string> dumpImageName() const override;
  std::vector<std::string> dumpExtras() const override;
  // The title, image and background views are the button's own; the dump shows them on the button's line.
  std::vector<std::shared_ptr<View>> subviewsForDump() const override;

 protected:
  void stateDidChange() override;

 private:
  // The lookup tries the exact state first. If the state holds both selected and highlighted, it
  // then tries selected alone, then normal, then the fallback. For example, selected|highlighted
  // with only selected and normal stored returns the selected value. A stored entry wins even if
  // it holds nullopt or null, so setting nullopt for a state hides that state's content and does
  // not fall back to normal.
  template <class T>
  static T lookup(const std::map<ControlState, T>& m, ControlState s, T fallback) {
    if (auto it = m.find(s); it != m.end()) return it->second;
    if (hasState(s, ControlState::selected) && hasState(s, ControlState::highlighted)) {
      if (auto it = m.find(ControlState::selected); it != m.end()) return it->second;
    }
    if (auto it = m.find(ControlState::normal); it != m.end()) return it->second;
    return fallback;
  }
  void refreshContent();
  Size contentSize(Size& imageSize, Size& titleSize) const;

  ButtonType type_;
  // The keys are exact ControlState values, as the setters pass them; no key is ever removed, only
  // overwritten.
  std::map<ControlState, std::optional<std::string>> titles_;
  std::map<ControlState, std::optional<AttributedString>> attributedTitles_;
  std::map<ControlState, std::optional<Color>> titleColors_;
  std::map<ControlState, std::shared_ptr<Image>> images_;
  std::map<ControlState, std::shared_ptr<Image>> backgroundImages_;
  // These stay null until first needed. subviewsForDump compares them by pointer to hide them.
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<ImageView> backgroundView_;
  EdgeInsets contentEdgeInsets_;
  EdgeInsets titleEdgeInsets_;
  EdgeInsets imageEdgeInsets_;
  // The default is on.
  bool adjustsImageWhenHighlighted_ = true;
  bool showsTouchWhenHighlighted_ = false;
};

}  // namespace uikit
