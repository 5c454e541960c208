#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/uikit/Geometry.h"

namespace uikit {

enum class ImageRenderingMode { automatic, alwaysOriginal, alwaysTemplate };

// An immutable bitmap: RGBA pixels (8 bits a channel, premultiplied never) decoded lazily with libvips.
// Shared by pointer; identity matters (placeholders are compared by instance).
class Image {
 public:
  // From resources: "<dir>/<name>@3x.png", "@2x", plain, ".png" or ".jpg", preferring the screen's scale.
  // The same instance for the same name; none when no file matches.
  static std::shared_ptr<Image> imageNamed(const std::string& name);
  // Decodes PNG, JPEG, GIF (first frame), WebP or TIFF bytes; none when they are not an image.
  static std::shared_ptr<Image> imageWithData(const foundation::Data& bytes, double scale = 1.0);
  static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path);
  struct DecodeOptions {
    double scale = 1.0;
    // Keep the decoded pixels (memory for speed) instead of the encoded bytes.
    bool decodeNow = false;
    // Larger images are scaled down to about this many pixels, keeping their aspect (0: never).
    std::int64_t maxPixels = 0;
  };
  // Decodes every pixel once, so a truncated or damaged image gives none instead of a partly grey picture.
  static std::shared_ptr<Image> imageWithDataChecked(const foundation::Data& bytes,
                                                     const DecodeOptions& options);
  // A bitmap from RGBA bytes (pixelWidth × pixelHeight × 4); used by the renderer, blur and tests.
  static std::shared_ptr<Image> imageWithPixels(int pixelWidth, int pixelHeight,
                                                std::vector<std::uint8_t> rgba, double scale = 1.0,
                                                std::string name = "");
  // A bitmap of one colour (tests, placeholders drawn in code).
  static std::shared_ptr<Image> solid(Size points, double scale, double r, double g, double b, double a = 1.0,
                                      std::string name = "");

  // Where imageNamed looks: "<bundle resources>/images" unless set ("" goes back to that).
  static void setResourceDirectory(const std::string& dir);
  static std::string resourceDirectory();
  // Test hooks: forget named instances; put an image under a name without a file.
  static void resetNamedImages();
  static void registerNamed(const std::string& name, std::shared_ptr<Image> image);

  Size size() const { return Size{pixelWidth_ / scale_, pixelHeight_ / scale_}; }
  double scale() const { return scale_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // The resource name (or "" for decoded and drawn images); dumps print it.
  const std::string& name() const { return name_; }
  ImageRenderingMode renderingMode() const { return renderingMode_; }
  // A new image sharing the pixels, with the given mode.
  std::shared_ptr<Image> imageWithRenderingMode(ImageRenderingMode mode) const;

  // RGBA pixels, decoded on first use (an unreadable file gives transparent pixels and a console line).
  const std::vector<std::uint8_t>& rgba() const;
  std::optional<foundation::Data> pngData() const;
  // quality 0...1.
  std::optional<foundation::Data> jpegData(double quality) const;

  struct Storage;
  Image(std::shared_ptr<Storage> storage, int pixelWidth, int pixelHeight, double scale, std::string name);

 private:
  std::shared_ptr<Storage> storage_;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  double scale_ = 1;
  std::string name_;
  ImageRenderingMode renderingMode_ = ImageRenderingMode::automatic;
};

}  // namespace uikit
