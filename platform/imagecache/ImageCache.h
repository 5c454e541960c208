#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/imagecache/MemoryCache.h"
#include "platform/uikit/Image.h"

namespace imagecache {

// Images by URL: decoded images in memory (a count limit) and the downloaded bytes on disk under
// Library/Caches/images of the device home (a size limit, oldest files trimmed first). Disk work runs on the
// cache's own serial queue; the completions of the public disk operations run on main, in request order.
class ImageCache {
 public:
  using NoParamsBlock = std::function<void()>;
  using CalculateSizeBlock = std::function<void(std::uint64_t fileCount, std::uint64_t totalSize)>;
  using QueryBlock = std::function<void(std::shared_ptr<uikit::Image>)>;

  static constexpr double kDefaultMaxCacheAge = 7 * 24 * 3600;
  // Images larger than this are scaled down when a load asks for it (64 MiB of pixels).
  static constexpr std::int64_t kScaleDownPixelLimit = 16 * 1024 * 1024;

  static ImageCache& sharedImageCache();

  // Configuration. A disk size of 0 and a count limit of 0 mean no limit.
  std::uint64_t maxDiskSize() const;
  void setMaxDiskSize(std::uint64_t bytes);
  double maxCacheAge() const;
  void setMaxCacheAge(double seconds);
  std::size_t maxMemoryCountLimit() const { return memory_.countLimit(); }
  void setMaxMemoryCountLimit(std::size_t count) { memory_.setCountLimit(count); }
  bool shouldCacheImagesInMemory() const;
  void setShouldCacheImagesInMemory(bool cache);
  bool shouldDecompressImages() const;
  void setShouldDecompressImages(bool decompress);
  // The disk folder is kept out of backups.
  bool shouldExcludeFromBackup() const;
  void setShouldExcludeFromBackup(bool exclude);

  // The key an image is cached under: the URL text; none for a URL that does not parse or is not http(s).
  static std::optional<std::string> cacheKeyForURL(const std::string& url);
  std::string diskCachePath() const;
  // Where the image for `key` is or will be stored.
  std::string cachePathForKey(const std::string& key) const;
  // Synchronous.
  bool diskImageDataExistsWithKey(const std::string& key) const;

  std::shared_ptr<uikit::Image> imageFromMemoryCacheForKey(const std::string& key);
  void clearMemory() { memory_.removeAllObjects(); }
  std::size_t memoryCount() const { return memory_.count(); }

  // Decodes (checking every byte) with this cache's settings; the scale comes from an "@2x"/"@3x" key.
  std::shared_ptr<uikit::Image> decodeImageData(const foundation::Data& data, const std::string& key,
                                                bool scaleDownLargeImages) const;

  // On the cache's queue: reads and decodes the file for `key`; `done` runs there, with none when there is
  // no file or it does not decode (that file is then removed, so the image is fetched again).
  void queryDiskCacheForKey(const std::string& key, bool scaleDownLargeImages, QueryBlock done);
  // On the cache's queue: writes the bytes to disk and keeps the image in memory when so configured, or
  // whenever the disk refuses it (then a console line). `done` runs there.
  void storeImage(std::shared_ptr<uikit::Image> image, foundation::Data data, const std::string& key,
                  NoParamsBlock done);

  void deleteOldFilesWithCompletion(NoParamsBlock completion);
  void calculateSizeWithCompletion(CalculateSizeBlock completion);
  void clearDiskWithCompletion(NoParamsBlock completion);

  // The cache's serial queue (disk work, decoding, download progress).
  foundation::DispatchQueue& queue() const { return *queue_; }

  // Test hooks.
  void storeImageDataToDisk(const foundation::Data& data, const std::string& key);
  void storeImageInMemory(std::shared_ptr<uikit::Image> image, const std::string& key);
  // Every disk write fails with `error` (a full disk) until called with none.
  void failDiskWrites(std::optional<foundation::Error> error);
  // Default settings, empty memory, no simulated failures.
  void resetForTesting();

  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

 private:
  ImageCache();
  struct Settings {
    std::uint64_t maxDiskSize = 0;
    double maxCacheAge = kDefaultMaxCacheAge;
    bool cacheInMemory = true;
    bool decompress = true;
    bool excludeFromBackup = false;
    std::optional<foundation::Error> failWrites;
  };
  Settings settings() const;
  std::optional<foundation::Error> storeToDisk(const foundation::Data& data, const std::string& key);
  void writeToDisk(std::shared_ptr<uikit::Image> image, const foundation::Data& data, const std::string& key);
  void excludeFolder(const std::string& folder) const;
  void postCompletion(NoParamsBlock completion);

  mutable std::mutex mutex_;
  Settings settings_;
  mutable unsigned long homeGeneration_ = 0;
  mutable std::string directory_;
  MemoryCache memory_;
  std::shared_ptr<foundation::DispatchQueue> queue_;
};

}  // namespace imagecache
