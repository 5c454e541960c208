#pragma once
#include <memory>

#include "platform/uikit/Image.h"

namespace uikit {

// Image filters run through libvips.
class ImageFilter {
 public:
  // The edges are clamped (extended outwards), blurred with a Gaussian of this radius, then cropped back to
  // the input: same pixel size out, scale 1. Radius 0 gives the same pixels. None for no image.
  static std::shared_ptr<Image> gaussianBlur(const std::shared_ptr<Image>& image, double radius);
};

}  // namespace uikit
