/*
 * Loads, caches, decodes and encodes bitmaps through libvips. Factory functions record only the
 * pixel size and where the pixels come from (a file path, encoded bytes, or raw RGBA) in a shared
 * Storage. rgba() decodes that source once, under the Storage mutex, and then drops the encoded
 * bytes. imageNamed resolves resource names against one directory and remembers both hits and
 * misses in a process-wide table, which setResourceDirectory and resetNamedImages clear. pngData
 * and jpegData wrap the decoded pixels and encode them.
 */
#include "platform/uikit/Image.h"

#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/VipsStartup.h"

namespace uikit {

// Where the pixels come from: encoded bytes, a file, or raw RGBA. Decoded once, on first use.
struct Image::Storage {
  // Guards decoded and rgba while rgba() fills them in.
  std::mutex mutex;
  bool decoded = false;
  std::vector<std::uint8_t> rgba;
  foundation::Data encoded;
  // A non-empty path means the pixels are read from that file; otherwise they come from encoded.
  std::string path;
};

namespace {
// RGBA, 8 bits a channel, whatever the source had.
std::vector<std::uint8_t> toRgba(vips::VImage image) {
  // Every source becomes 8-bit sRGB. Three-band results get an opaque alpha band, and any bands
  // past four are dropped.
  image = image.colourspace(VIPS_INTERPRETATION_sRGB);
  if (image.bands() == 3) image = image.bandjoin_const({255});
  if (image.bands() > 4) image = image.extract_band(0, vips::VImage::option()->set("n", 4));
  image = image.cast(VIPS_FORMAT_UCHAR);
  // Decoded straight into the vector: a second copy of a full-screen bitmap costs as much as the decode.
  std::vector<std::uint8_t> out(std::size_t(image.width()) * std::size_t(image.height()) *
                                std::size_t(image.bands()));
  image.write(vips::VImage::new_from_memory(out.data(), out.size(), image.width(), image.height(),
                                            image.bands(), VIPS_FORMAT_UCHAR));
  return out;
}

struct Named {
  std::optional<std::string> dir;  // none: the bundle's resources
  std::map<std::string, std::shared_ptr<Image>> images;
  // Names no file answers: the bundle does not change while the app runs, so the disk is asked once.
  std::set<std::string> missing;
};
Named& named() {
  static Named n;
  return n;
}

std::string imagesDirectory() {
  auto& n = named();
  if (n.dir) return *n.dir;
  return foundation::Bundle::main().resourcesRoot() + "/images";
}

double scaleOfFile(const std::string& stem) {
  // For example, the stem "icon@3x" gives 3 and "icon" gives 1.
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) return 3;
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) return 2;
  return 1;
}

std::vector<std::uint8_t> encode(const Image& img, const char* suffix) {
  ensureVipsStarted();
  const auto& px = img.rgba();
  // Wraps the decoded pixels without copying them; the image only reads from the memory.
  vips::VImage v = vips::VImage::new_from_memory(const_cast<std::uint8_t*>(px.data()), px.size(),
                                                 img.pixelWidth(), img.pixelHeight(), 4, VIPS_FORMAT_UCHAR);
  // The suffix may carry options such as "[Q=80]", so the format is matched as a prefix.
  if (std::string(suffix).rfind(".jpg", 0) == 0) {
    // JPEG has no alpha: flatten on white.
    v = v.flatten(vips::VImage::option()->set("background", std::vector<double>{255, 255, 255}));
  }
  void* buf = nullptr;
  std::size_t size = 0;
  v.write_to_buffer(suffix, &buf, &size);
  // The encoder's buffer is copied into the vector and then freed with g_free.
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + size);
  g_free(buf);
  return out;
}
}  // namespace

Image::Image(std::shared_ptr<Storage> storage, int pixelWidth, int pixelHeight, double scale,
             std::string name)
    : storage_(std::move(storage)),
      pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      scale_(scale > 0 ? scale : 1),
      name_(std::move(name)) {}

void Image::setResourceDirectory(const std::string& dir) {
  // Names resolve against the directory, so both caches are cleared when it changes.
  named().dir = dir.empty() ? std::nullopt : std::optional<std::string>(dir);
  named().images.clear();
  named().missing.clear();
}

std::string Image::resourceDirectory() { return imagesDirectory(); }

void Image::resetNamedImages() {
  named().images.clear();
  named().missing.clear();
}

void Image::registerNamed(const std::string& name, std::shared_ptr<Image> image) {
  // An image that already has a name keeps it. Removing the name from the missing set lets a name
  // that failed to resolve earlier resolve now.
  if (image && image->name_.empty()) image->name_ = name;
  named().missing.erase(name);
  named().images[name] = std::move(image);
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  auto& n = named();
  if (auto it = n.images.find(name); it != n.images.end()) return it->second;
  if (n.missing.count(name)) return nullptr;
  namespace fs = std::filesystem;
  // On a screen of scale 3 or more, @3x files are tried before @2x; otherwise @2x comes first.
  // Plain files come last.
  std::vector<std::string> suffixes = Screen::mainScreen().scale() >= 3
                                          ? std::vector<std::string>{"@3x", "@2x", ""}
                                          : std::vector<std::string>{"@2x", "@3x", ""};
  std::vector<std::string> candidates;
  // A name that already has an extension is tried as it stands before the suffixed forms are
  // tried.
  if (fs::path(name).has_extension()) candidates.push_back(name);
  for (const auto& s : suffixes) {
    for (const char* ext : {".png", ".jpg", ".jpeg"}) candidates.push_back(name + s + ext);
  }
  for (const auto& c : candidates) {
    fs::path p = fs::path(imagesDirectory()) / c;
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) continue;
    auto img = imageWithContentsOfFile(p.string());
    // A file that exists but will not open moves the search on to the next candidate.
    if (!img) continue;
    img->scale_ = scaleOfFile(fs::path(c).stem().string());
    img->name_ = name;
    n.images[name] = img;
    return img;
  }
  n.missing.insert(name);
  return nullptr;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path) {
  ensureVipsStarted();
  try {
    // Opening the file gives the dimensions now; the pixels are decoded later by rgba() from the
    // stored path.
    vips::VImage v = vips::VImage::new_from_file(path.c_str());
    auto storage = std::make_shared<Storage>();
    storage->path = path;
    return std::make_shared<Image>(storage, v.width(), v.height(), 1.0, "");
  } catch (const vips::VError&) {
    foundation::print("image: cannot read " + path);
    return nullptr;
  }
}

std::shared_ptr<Image> Image::imageWithData(const foundation::Data& bytes, double scale) {
  if (bytes.empty()) return nullptr;
  ensureVipsStarted();
  try {
    vips::VImage v = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "");
    auto storage = std::make_shared<Storage>();
    // Keeps a copy of the encoded bytes, which rgba() decodes on first use.
    storage->encoded = bytes;
    return std::make_shared<Image>(storage, v.width(), v.height(), scale, "");
  } catch (const vips::VError&) {
    vips_error_clear();
    return nullptr;
  }
}

std::shared_ptr<Image> Image::imageWithDataChecked(const foundation::Data& bytes,
                                                   const DecodeOptions& options) {
  if (bytes.empty()) return nullptr;
  ensureVipsStarted();
  try {
    auto strict = [] {
      return vips::VImage::option()
          ->set("access", VIPS_ACCESS_SEQUENTIAL)
          ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    };
    // Sequential access with a failure on truncation makes a damaged image throw during the full
    // read, instead of decoding as a partial picture.
    vips::VImage v = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "", strict());
    const std::int64_t pixels = std::int64_t(v.width()) * v.height();
    if (options.maxPixels > 0 && pixels > options.maxPixels) {
      // The square root keeps the aspect. For example, 4000×3000 (12M) with maxPixels 3M gives
      // factor 0.5, so the thumbnail is 2000×1500.
      const double factor = std::sqrt(double(options.maxPixels) / double(pixels));
      const int width = std::max(1, int(v.width() * factor));
      const int height = std::max(1, int(v.height() * factor));
      VipsBlob* blob = vips_blob_new(nullptr, bytes.data(), bytes.size());
      try {
        v = vips::VImage::thumbnail_buffer(
            blob, width,
            vips::VImage::option()->set("height", height)->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
      } catch (...) {
        // The blob is released whether thumbnailing throws or succeeds.
        vips_area_unref(VIPS_AREA(blob));
        throw;
      }
      vips_area_unref(VIPS_AREA(blob));
      // Scaled-down pixels have no encoded form to fall back on.
      auto px = toRgba(v);
      return imageWithPixels(v.width(), v.height(), std::move(px), options.scale);
    }
    if (options.decodeNow) return imageWithPixels(v.width(), v.height(), toRgba(v), options.scale);
    (void)v.avg();
    auto storage = std::make_shared<Storage>();
    storage->encoded = bytes;
    return std::make_shared<Image>(storage, v.width(), v.height(), options.scale, "");
  } catch (const vips::VError&) {
    vips_error_clear();
    return nullptr;
  }
}

std::shared_ptr<Image> Image::imageWithPixels(int w, int h, std::vector<std::uint8_t> rgba, double scale,
                                              std::string name) {
  // The byte count must match exactly. For example, 2×3 needs 24 bytes; any other length gives
  // null.
  if (w <= 0 || h <= 0 || rgba.size() != std::size_t(w) * std::size_t(h) * 4) return nullptr;
  auto storage = std::make_shared<Storage>();
  storage->rgba = std::move(rgba);
  storage->decoded = true;
  return std::make_shared<Image>(storage, w, h, scale, std::move(name));
}

std::shared_ptr<Image> Image::solid(Size points, double scale, double r, double g, double b, double a,
                                    std::string name) {
  // For example, 10 points at scale 2 gives 20 pixels. The channel values are clamped to 0...1.
  int w = std::max(1, int(std::lround(points.width * scale)));
  int h = std::max(1, int(std::lround(points.height * scale)));
  auto byte = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = byte(r);
    px[i + 1] = byte(g);
    px[i + 2] = byte(b);
    px[i + 3] = byte(a);
  }
  return imageWithPixels(w, h, std::move(px), scale, std::move(name));
}

std::shared_ptr<Image> Image::imageWithRenderingMode(ImageRenderingMode mode) const {
  // The copy shares Storage, so one decode serves both images.
  auto copy = std::make_shared<Image>(storage_, pixelWidth_, pixelHeight_, scale_, name_);
  copy->renderingMode_ = mode;
  return copy;
}

const std::vector<std::uint8_t>& Image::rgba() const {
  std::lock_guard lock(storage_->mutex);
  if (!storage_->decoded) {
    // Marked as decoded before the attempt, so a failed decode is not retried on every call.
    storage_->decoded = true;
    ensureVipsStarted();
    try {
      vips::VImage v = storage_->path.empty() ? vips::VImage::new_from_buffer(storage_->encoded.data(),
                                                                              storage_->encoded.size(), "")
                                              : vips::VImage::new_from_file(storage_->path.c_str());
      storage_->rgba = toRgba(v);
    } catch (const vips::VError& e) {
      vips_error_clear();
      foundation::print("image: cannot decode " + (name_.empty() ? storage_->path : name_));
    }
    // A failed or mismatched decode is replaced by zeroed, transparent pixels of the recorded
    // size, so callers can always index width × height × 4 bytes.
    if (storage_->rgba.size() != std::size_t(pixelWidth_) * std::size_t(pixelHeight_) * 4) {
      storage_->rgba.assign(std::size_t(pixelWidth_) * std::size_t(pixelHeight_) * 4, 0);
    }
    // The encoded bytes are no longer needed once decoded, so their memory is released.
    storage_->encoded.clear();
  }
  return storage_->rgba;
}

std::optional<foundation::Data> Image::pngData() const {
  try {
    return encode(*this, ".png");
  } catch (const vips::VError&) {
    vips_error_clear();
    return std::nullopt;
  }
}

std::optional<foundation::Data> Image::jpegData(double quality) const {
  // For example, 0.8 gives Q=80. Values below 0.01 give 1, and values above 1 give 100.
  int q = std::clamp(int(std::lround(quality * 100)), 1, 100);
  try {
    return encode(*this, (".jpg[Q=" + std::to_string(q) + "]").c_str());
  } catch (const vips::VError&) {
    vips_error_clear();
    return std::nullopt;
  }
}

}  // namespace uikit
