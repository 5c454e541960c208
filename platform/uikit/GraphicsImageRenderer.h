#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Image.h"

namespace uikit {

// A bitmap being drawn: a current transform (points → canvas points), image drawing with nearest-pixel
// sampling and solid fills. Enough to flip and scale images.
class GraphicsImageRendererContext {
 public:
  GraphicsImageRendererContext(Size size, double scale);
  void translateBy(double x, double y);
  void scaleBy(double sx, double sy);
  void rotateBy(double radians);
  AffineTransform currentTransform() const { return transform_; }
  // Draws `image` into `rect` (user space), through the current transform.
  void drawImage(const std::shared_ptr<Image>& image, const Rect& rect);
  void fillRect(const Rect& rect, const Color& color);
  std::shared_ptr<Image> currentImage() const;

 private:
  int width_;
  int height_;
  double scale_;
  AffineTransform transform_;
  std::vector<std::uint8_t> pixels_;
};

// Makes images by drawing.
class GraphicsImageRenderer {
 public:
  // scale 0 = the screen's.
  explicit GraphicsImageRenderer(Size size, double scale = 0, bool opaque = false);
  std::shared_ptr<Image> imageWithActions(
      const std::function<void(GraphicsImageRendererContext&)>& actions) const;

 private:
  Size size_;
  double scale_;
  bool opaque_;
};

}  // namespace uikit
