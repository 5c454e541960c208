#pragma once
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
  bool operator==(const TextAttributes&) const = default;
};

class TabBarItem : public Object {
 public:
  explicit TabBarItem(std::string title = "", std::shared_ptr<Image> image = nullptr,
                      std::shared_ptr<Image> selectedImage = nullptr)
      : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}
  std::string className() const override { return "TabBarItem"; }

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  std::shared_ptr<Image> image() const { return image_; }
  void setImage(std::shared_ptr<Image> i) { image_ = std::move(i); }
  std::shared_ptr<Image> selectedImage() const { return selectedImage_; }
  void setSelectedImage(std::shared_ptr<Image> i) { selectedImage_ = std::move(i); }
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  const std::string& badgeValue() const { return badgeValue_; }
  void setBadgeValue(std::string b) { badgeValue_ = std::move(b); }
  void setTitleTextAttributes(const TextAttributes& a, ControlState state) { attributes_[state] = a; }
  std::optional<TextAttributes> titleTextAttributesForState(ControlState state) const;

 private:
  std::string title_;
  std::shared_ptr<Image> image_;
  std::shared_ptr<Image> selectedImage_;
  long tag_ = 0;
  std::string badgeValue_;
  std::map<ControlState, TextAttributes> attributes_;
};

}  // namespace uikit
