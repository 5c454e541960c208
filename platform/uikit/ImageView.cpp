/*
 * Shows an image, or the highlighted image while highlighted, with user interaction off by
 * default. Sizing follows the normal image's point size. A template-mode image takes the view's
 * tint colour, and dumps name the displayed image by its resource name or its size.
 */
#include "platform/uikit/ImageView.h"

namespace uikit {

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image)
    : View(image ? Rect(Point{}, image->size()) : Rect()), image_(std::move(image)) {
  setUserInteractionEnabled(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
  // The check compares pointers, so setting the same instance again causes no layout.
  if (image == image_) return;
  image_ = std::move(image);
  setNeedsLayout();
}

std::shared_ptr<Image> ImageView::displayedImage() const {
  // The highlighted image applies only while highlighted and only if one is set; otherwise the
  // normal image shows.
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

std::optional<Color> ImageView::effectiveTint() const {
  auto img = displayedImage();
  // Only images in alwaysTemplate mode are tinted. Automatic and original images draw their own
  // colours.
  if (!img || img->renderingMode() != ImageRenderingMode::alwaysTemplate) return std::nullopt;
  return tintColor();
}

// The proposed size is ignored. Sizing uses the normal image, even while a highlighted image is
// shown.
Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{0, 0}; }

// Without an image, each dimension reports -1 instead of a size.
Size ImageView::intrinsicContentSize() const { return image_ ? image_->size() : Size{-1, -1}; }

std::string ImageView::describeImage(const std::shared_ptr<Image>& image) {
  if (!image) return "";
  if (!image->name().empty()) return image->name();
  // An unnamed image is described by its point size in angle brackets.
  return "<" + describe(image->size()) + ">";
}

std::optional<std::string> ImageView::dumpImageName() const {
  auto img = displayedImage();
  if (!img) return std::nullopt;
  return describeImage(img);
}

}  // namespace uikit
