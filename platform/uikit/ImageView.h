#pragma once
#include <memory>
#include <optional>

#include "platform/uikit/Image.h"
#include "platform/uikit/View.h"

namespace uikit {

// Shows an image. Template images take the tint colour.
class ImageView : public View {
 public:
  explicit ImageView(const Rect& frame = Rect());
  explicit ImageView(std::shared_ptr<Image> image);
  std::string className() const override { return "ImageView"; }

  std::shared_ptr<Image> image() const { return image_; }
  virtual void setImage(std::shared_ptr<Image> image);
  std::shared_ptr<Image> highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool h) { highlighted_ = h; }
  // The image on screen (the highlighted one while highlighted, when set).
  std::shared_ptr<Image> displayedImage() const;
  // The colour a template image is drawn in; none for an original image.
  std::optional<Color> effectiveTint() const;

  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override;
  std::optional<std::string> dumpImageName() const override;
  // How an image is named in dumps: its resource name, or its size for decoded and drawn images.
  static std::string describeImage(const std::shared_ptr<Image>& image);

 private:
  std::shared_ptr<Image> image_;
  std::shared_ptr<Image> highlightedImage_;
  bool highlighted_ = false;
};

}  // namespace uikit
