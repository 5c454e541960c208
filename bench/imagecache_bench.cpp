// A disk-cache hit for a 1 MB JPEG handed to its image view, side by side with reading and decoding the same
// file directly with libvips (the floor). Target: the hit within 1.3x of the floor.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <vips/vips8>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageViewBinding.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/VipsStartup.h"

namespace {

using imagecache::ImageCache;

constexpr const char* kUrl = "http://media.localhost:1337/media/wallpapers/bench-6p.jpg";

// A temporary device home whose image cache holds one JPEG of about 1 MB (a phone wallpaper with grain).
class Environment {
 public:
  static Environment& shared() {
    static Environment environment;
    return environment;
  }
  std::string path;
  std::size_t bytes = 0;

 private:
  Environment() {
    char tmpl[] = "/tmp/tesvane-bench-XXXXXX";
    home_ = mkdtemp(tmpl);
    foundation::DeviceHome::configure(home_, "com.tesvane.app");
    foundation::RunLoop::main().setVirtual(true);
    uikit::ensureVipsStarted();
    // Grain in every channel over a gradient compresses about as badly as a photograph.
    const auto noise = [] {
      return vips::VImage::gaussnoise(1242, 2208,
                                      vips::VImage::option()->set("sigma", 40.0)->set("mean", 128.0));
    };
    auto ramp = vips::VImage::xyz(1242, 2208);
    auto picture = (noise() + ramp[0] / 20)
                       .bandjoin({noise() + ramp[1] / 30, noise()})
                       .cast(VIPS_FORMAT_UCHAR)
                       .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    foundation::Data data;
    for (int q = 95; q >= 40; q -= 5) {
      void* buffer = nullptr;
      std::size_t size = 0;
      picture.write_to_buffer((".jpg[Q=" + std::to_string(q) + "]").c_str(), &buffer, &size);
      data.assign(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + size);
      g_free(buffer);
      if (size <= 1100 * 1024) break;
    }
    bytes = data.size();
    ImageCache::sharedImageCache().storeImageDataToDisk(data, kUrl);
    path = ImageCache::sharedImageCache().cachePathForKey(kUrl);
  }
  ~Environment() {
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::string home_;
};

void BM_ReadAndDecodeWithLibvips(benchmark::State& state) {
  auto& env = Environment::shared();
  for (auto _ : state) {
    auto data = foundation::FileManager::defaultManager().contentsAtPath(env.path);
    auto image = vips::VImage::new_from_buffer(data->data(), data->size(), "",
                                               vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    std::size_t size = 0;
    void* pixels = image.write_to_memory(&size);
    benchmark::DoNotOptimize(pixels);
    g_free(pixels);
  }
  state.counters["file_bytes"] = double(env.bytes);
}

// decompress: 1 keeps the decoded pixels (the default), 0 keeps the bytes after checking them (the app's
// setting).
void BM_DiskCacheHitToImageView(benchmark::State& state) {
  auto& env = Environment::shared();
  auto& cache = ImageCache::sharedImageCache();
  cache.setShouldCacheImagesInMemory(false);
  cache.setShouldDecompressImages(state.range(0) != 0);
  auto view = std::make_shared<uikit::ImageView>();
  for (auto _ : state) {
    imagecache::setImageWithURL(view, kUrl);
    foundation::RunLoop::main().runUntilIdle();
    if (!view->image()) {
      state.SkipWithError("no image");
      break;
    }
  }
  state.counters["file_bytes"] = double(env.bytes);
}

BENCHMARK(BM_ReadAndDecodeWithLibvips)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCacheHitToImageView)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
