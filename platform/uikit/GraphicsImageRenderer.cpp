/*
 * Software-draws images on a premultiplication-free RGBA canvas of size × scale pixels. A context
 * keeps a transform from user points to canvas points. drawImage and fillRect visit every canvas
 * pixel, map its centre back through the inverse transform, and blend source over destination. The
 * renderer makes a new context on each call, runs the caller's drawing on it, and copies its
 * pixels into an Image.
 */
#include "platform/uikit/GraphicsImageRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/Screen.h"

namespace uikit {

namespace {
// Clamps a 0...1 value and rounds it to a byte; 0.5 gives 128.
std::uint8_t byte(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

GraphicsImageRendererContext::GraphicsImageRendererContext(Size size, double scale)
    : width_(std::max(1, int(std::lround(size.width * scale)))),
      height_(std::max(1, int(std::lround(size.height * scale)))),
      scale_(scale),
      pixels_(std::size_t(width_) * std::size_t(height_) * 4, 0) {}

void GraphicsImageRendererContext::translateBy(double x, double y) {
  // Each call composes a new operation with the current transform instead of replacing it.
  transform_ = AffineTransform::makeTranslation(x, y).concat(transform_);
}
void GraphicsImageRendererContext::scaleBy(double sx, double sy) {
  transform_ = AffineTransform::makeScale(sx, sy).concat(transform_);
}
void GraphicsImageRendererContext::rotateBy(double r) {
  transform_ = AffineTransform::makeRotation(r).concat(transform_);
}

void GraphicsImageRendererContext::drawImage(const std::shared_ptr<Image>& image, const Rect& rect) {
  if (!image || rect.isEmpty()) return;
  const auto& src = image->rgba();
  int sw = image->pixelWidth(), sh = image->pixelHeight();
  // Canvas pixel → user point → position inside rect → source pixel.
  AffineTransform toUser = transform_.inverted();
  // The cost depends on the canvas area, not on the rect: every canvas pixel is mapped back and
  // tested.
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Point user = toUser.apply(Point{(x + 0.5) / scale_, (y + 0.5) / scale_});
      // u and v are the pixel's fraction across the rect. For example, user x 2.5 in a rect from 0
      // to 10 gives u 0.25, and for a 4-pixel-wide source that picks column 1.
      double u = (user.x - rect.minX()) / rect.width();
      double v = (user.y - rect.minY()) / rect.height();
      if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
      // The min keeps rounding at the far edge from indexing past the last column or row.
      int sx = std::min(sw - 1, int(u * sw));
      int sy = std::min(sh - 1, int(v * sh));
      const std::uint8_t* s = &src[(std::size_t(sy) * std::size_t(sw) + std::size_t(sx)) * 4];
      std::uint8_t* d = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
      // Source over.
      double a = s[3] / 255.0;
      for (int c = 0; c < 3; ++c) d[c] = std::uint8_t(std::lround(s[c] * a + d[c] * (1 - a)));
      // The destination alpha adds the source alpha to what remains of the old alpha.
      d[3] = std::uint8_t(std::lround(s[3] + d[3] * (1 - a)));
    }
  }
}

void GraphicsImageRendererContext::fillRect(const Rect& rect, const Color& color) {
  AffineTransform toUser = transform_.inverted();
  double a = color.alpha();
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Point user = toUser.apply(Point{(x + 0.5) / scale_, (y + 0.5) / scale_});
      if (!rect.contains(user)) continue;
      std::uint8_t* d = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
      double rgb[3] = {color.red(), color.green(), color.blue()};
      // Colour components are 0...1, so they are scaled to bytes before blending with the same
      // source-over rule as drawImage.
      for (int c = 0; c < 3; ++c) d[c] = std::uint8_t(std::lround(rgb[c] * 255 * a + d[c] * (1 - a)));
      d[3] = byte(a + d[3] / 255.0 * (1 - a));
    }
  }
}

std::shared_ptr<Image> GraphicsImageRendererContext::currentImage() const {
  // pixels_ is passed by value from a const method and so is copied, which leaves the context free
  // to keep drawing.
  return Image::imageWithPixels(width_, height_, pixels_, scale_);
}

GraphicsImageRenderer::GraphicsImageRenderer(Size size, double scale, bool opaque)
    : size_(size), scale_(scale > 0 ? scale : Screen::mainScreen().scale()), opaque_(opaque) {}

std::shared_ptr<Image> GraphicsImageRenderer::imageWithActions(
    const std::function<void(GraphicsImageRendererContext&)>& actions) const {
  GraphicsImageRendererContext ctx(size_, scale_);
  // An opaque renderer starts from opaque black, so whatever the actions leave undrawn stays black
  // rather than transparent.
  if (opaque_) ctx.fillRect(Rect(Point{}, size_), Color::blackColor());
  // With no actions the result is the blank canvas.
  if (actions) actions(ctx);
  return ctx.currentImage();
}

}  // namespace uikit
