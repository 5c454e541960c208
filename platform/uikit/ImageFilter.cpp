/*
 * Blurs a decoded image with a libvips Gaussian. The input is padded by copying its edge pixels
 * outward, blurred, cast back to bytes, and cropped to its original pixel size. The result is a
 * new pixel-backed image of scale 1. A libvips error prints a console line and gives null.
 */
#include "platform/uikit/ImageFilter.h"

#include <vips/vips8>

#include <cmath>
#include <mutex>

#include "platform/foundation/Console.h"
#include "platform/uikit/VipsStartup.h"

namespace uikit {

std::shared_ptr<Image> ImageFilter::gaussianBlur(const std::shared_ptr<Image>& image, double radius) {
  if (!image) return nullptr;
  const auto& px = image->rgba();
  int w = image->pixelWidth(), h = image->pixelHeight();
  // A radius of zero or less returns a copy of the same pixels at scale 1.
  if (radius <= 0) return Image::imageWithPixels(w, h, px, 1.0);
  // One filter context for the process, made on first use (libvips keeps its own caches).
  ensureVipsStarted();
  try {
    vips::VImage in = vips::VImage::new_from_memory(const_cast<std::uint8_t*>(px.data()), px.size(), w, h, 4,
                                                    VIPS_FORMAT_UCHAR);
    // The padding is three radii, rounded up; for example, radius 2.5 gives 8 pixels. This covers
    // most of the kernel, so edge pixels blur against copies of themselves rather than against
    // transparent black.
    int margin = int(std::ceil(radius * 3));
    vips::VImage extended = in.embed(margin, margin, w + 2 * margin, h + 2 * margin,
                                     vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
    vips::VImage blurred = extended.gaussblur(radius).cast(VIPS_FORMAT_UCHAR);
    vips::VImage out = blurred.extract_area(margin, margin, w, h);
    std::size_t size = 0;
    // The output is copied into the vector and the libvips buffer is then freed.
    void* mem = out.write_to_memory(&size);
    std::vector<std::uint8_t> pixels(static_cast<std::uint8_t*>(mem), static_cast<std::uint8_t*>(mem) + size);
    g_free(mem);
    return Image::imageWithPixels(w, h, std::move(pixels), 1.0);
  } catch (const vips::VError& e) {
    vips_error_clear();
    foundation::print(std::string("blur failed: ") + e.what());
    return nullptr;
  }
}

}  // namespace uikit
