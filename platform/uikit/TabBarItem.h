/*
 * Declares a tab item's data and the text attributes it can hold per control state. Changing the
 * title, either image or the accessibility id calls the one change handler, which the bar showing
 * the item uses to refresh its button. Tag, badge and attributes change without calling it.
 * Setting a handler replaces the previous one.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Color.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Object.h"

namespace uikit {

// Title attributes of a tab item in one state.
struct TextAttributes {
  std::optional<Font> font;
  std::optional<Color> foregroundColor;
  // Equal when both font and color match, with unset counting as a value.
  bool operator==(const TextAttributes&) const = default;
};

class TabBarItem : public Object {
 public:
  // Every argument is optional: an empty title and no images by default.
  explicit TabBarItem(std::string title = "", std::shared_ptr<Image> image = nullptr,
                      std::shared_ptr<Image> selectedImage = nullptr)
      : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}
  std::string className() const override { return "TabBarItem"; }

  const std::string& title() const { return title_; }
  void setTitle(std::string t) {
    title_ = std::move(t);
    changed();
  }
  std::shared_ptr<Image> image() const { return image_; }
  void setImage(std::shared_ptr<Image> i) {
    image_ = std::move(i);
    changed();
  }
  std::shared_ptr<Image> selectedImage() const { return selectedImage_; }
  void setSelectedImage(std::shared_ptr<Image> i) {
    selectedImage_ = std::move(i);
    changed();
  }
  // The id of the item's button in the bar; the title when empty.
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) {
    accessibilityIdentifier_ = std::move(id);
    changed();
  }
  // The bar showing the item refreshes its button on every change.
  void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  const std::string& badgeValue() const { return badgeValue_; }
  // Not passed to the change handler.
  void setBadgeValue(std::string b) { badgeValue_ = std::move(b); }
  // Replaces that state's attributes; the change handler is not called.
  void setTitleTextAttributes(const TextAttributes& a, ControlState state) { attributes_[state] = a; }
  std::optional<TextAttributes> titleTextAttributesForState(ControlState state) const;

 private:
  // const because it only calls the handler.
  void changed() const {
    if (changeHandler_) changeHandler_();
  }
  std::string title_;
  std::string accessibilityIdentifier_;
  std::function<void()> changeHandler_;
  std::shared_ptr<Image> image_;
  std::shared_ptr<Image> selectedImage_;
  long tag_ = 0;
  std::string badgeValue_;
  std::map<ControlState, TextAttributes> attributes_;
};

}  // namespace uikit
