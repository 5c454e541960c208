/*
 * A process-wide image cache with a memory layer (MemoryCache) and a disk layer (a fresh DiskCache
 * over diskCachePath() for each operation, so a changed device home takes effect at the next
 * operation). Settings sit behind mutex_ and are read as one snapshot per operation. Disk reads,
 * writes, trims and clears are queued on queue_, so they run one at a time in request order; the
 * completions meant for callers are posted again to main. A memory warning empties memory, and
 * entering the background or terminating starts a trim.
 */
#include "platform/imagecache/ImageCache.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Url.h"
#include "platform/imagecache/DiskCache.h"
#include "platform/uikit/Application.h"

namespace imagecache {

namespace {

std::string lowercase(std::string text) {
  // Byte-wise ASCII lowercasing, used so "HTTP" and "https" compare as schemes.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// "name@2x.png" is drawn at twice the density, as resources are.
double scaleForKey(const std::string& key) {
  auto url = foundation::Url::parse(key);
  // A key that does not parse is drawn at scale 1.
  if (!url) return 1;
  std::string name = url->lastPathComponent();
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  if (name.size() > 3 && name.compare(name.size() - 3, 3, "@3x") == 0) return 3;
  if (name.size() > 3 && name.compare(name.size() - 3, 3, "@2x") == 0) return 2;
  return 1;
}

}  // namespace

ImageCache& ImageCache::sharedImageCache() {
  // Completions are posted to the main queue; it must outlive the cache.
  foundation::DispatchQueue::main();
  static ImageCache cache;
  return cache;
}

ImageCache::ImageCache() : queue_(foundation::DispatchQueue::serial("imagecache")) {
  auto& center = foundation::NotificationCenter::defaultCenter();
  // The observers are registered under this and removed under this in the destructor.
  center.addObserver(
      this, [this](const foundation::Notification&) { clearMemory(); },
      uikit::Application::didReceiveMemoryWarningNotification);
  // The size limit holds between explicit trims too: the cache trims whenever the app leaves the screen.
  for (const char* name :
       {uikit::Application::didEnterBackgroundNotification, uikit::Application::willTerminateNotification}) {
    center.addObserver(
        this, [this](const foundation::Notification&) { deleteOldFilesWithCompletion(nullptr); }, name);
  }
}

ImageCache::~ImageCache() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

ImageCache::Settings ImageCache::settings() const {
  std::lock_guard lock(mutex_);
  // The whole struct is copied so a caller sees one consistent set of values.
  return settings_;
}

std::uint64_t ImageCache::maxDiskSize() const { return settings().maxDiskSize; }
void ImageCache::setMaxDiskSize(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  settings_.maxDiskSize = bytes;
}
double ImageCache::maxCacheAge() const { return settings().maxCacheAge; }
void ImageCache::setMaxCacheAge(double seconds) {
  std::lock_guard lock(mutex_);
  settings_.maxCacheAge = seconds;
}
bool ImageCache::shouldCacheImagesInMemory() const { return settings().cacheInMemory; }
void ImageCache::setShouldCacheImagesInMemory(bool cache) {
  {
    std::lock_guard lock(mutex_);
    settings_.cacheInMemory = cache;
  }
  // Switching memory caching off also empties memory; this runs after the lock is released.
  if (!cache) clearMemory();
}
bool ImageCache::shouldDecompressImages() const { return settings().decompress; }
void ImageCache::setShouldDecompressImages(bool decompress) {
  std::lock_guard lock(mutex_);
  settings_.decompress = decompress;
}
bool ImageCache::shouldExcludeFromBackup() const { return settings().excludeFromBackup; }
void ImageCache::setShouldExcludeFromBackup(bool exclude) {
  {
    std::lock_guard lock(mutex_);
    settings_.excludeFromBackup = exclude;
  }
  const std::string folder = diskCachePath();
  // Applies only to a folder that exists now; a folder created later is excluded through store's
  // onCreateFolder. Switching off does not undo an earlier exclusion.
  if (exclude && foundation::FileManager::defaultManager().fileExistsAtPath(folder)) excludeFolder(folder);
}

void ImageCache::excludeFolder(const std::string& folder) const {
  if (auto error = foundation::FileManager::defaultManager().setExcludedFromBackup(folder)) {
    foundation::print("imagecache: could not keep " + folder +
                      " out of backups: " + error->localizedDescription);
  }
}

std::optional<std::string> ImageCache::cacheKeyForURL(const std::string& url) {
  auto parsed = foundation::Url::parse(url);
  // A URL needs a scheme and a non-empty host, so a file URL gives no key.
  if (!parsed || !parsed->scheme() || !parsed->host() || parsed->host()->empty()) return std::nullopt;
  const std::string scheme = lowercase(*parsed->scheme());
  if (scheme != "http" && scheme != "https") return std::nullopt;
  return parsed->absoluteString();
}

std::string ImageCache::diskCachePath() const {
  std::lock_guard lock(mutex_);
  // The device home can change (tests, the driver); paths are worked out again only then.
  const unsigned long generation = foundation::DeviceHome::generation();
  // The folder is cached and worked out again only when still empty or when the home generation
  // has moved on since the last call.
  if (directory_.empty() || generation != homeGeneration_) {
    homeGeneration_ = generation;
    directory_ = foundation::FileManager::defaultManager().cachesDirectory() + "/images";
  }
  return directory_;
}

std::string ImageCache::cachePathForKey(const std::string& key) const {
  // The temporary DiskCache holds only the folder path.
  return DiskCache(diskCachePath()).pathForKey(key);
}

bool ImageCache::diskImageDataExistsWithKey(const std::string& key) const {
  return DiskCache(diskCachePath()).exists(key);
}

std::shared_ptr<uikit::Image> ImageCache::imageFromMemoryCacheForKey(const std::string& key) {
  return memory_.objectForKey(key);
}

std::shared_ptr<uikit::Image> ImageCache::decodeImageData(const foundation::Data& data,
                                                          const std::string& key,
                                                          bool scaleDownLargeImages) const {
  uikit::Image::DecodeOptions options;
  options.scale = scaleForKey(key);
  options.decodeNow = shouldDecompressImages();
  options.maxPixels = scaleDownLargeImages ? kScaleDownPixelLimit : 0;
  return uikit::Image::imageWithDataChecked(data, options);
}

void ImageCache::queryDiskCacheForKey(const std::string& key, bool scaleDownLargeImages, QueryBlock done) {
  queue_->async([this, key, scaleDownLargeImages, done = std::move(done)] {
    DiskCache disk(diskCachePath());
    std::shared_ptr<uikit::Image> image;
    if (auto data = disk.dataForKey(key)) {
      // Decoding happens on the cache queue, off the caller's thread.
      image = decodeImageData(*data, key, scaleDownLargeImages);
      if (!image) {
        foundation::print("imagecache: the cached file for " + key + " is damaged; fetching it again");
        // Removing the damaged file makes the next load miss on disk and download the image again.
        disk.remove(key);
      } else if (shouldCacheImagesInMemory()) {
        // Only images that decoded go to memory, and only when memory caching is on.
        memory_.setObject(image, key);
      }
    }
    // Runs on the cache queue, not on main; the image is null when there was no file or it did not
    // decode.
    done(std::move(image));
  });
}

void ImageCache::writeToDisk(std::shared_ptr<uikit::Image> image, const foundation::Data& data,
                             const std::string& key) {
  // The snapshot is taken before the write, so a setting changed meanwhile does not affect this
  // image.
  const Settings s = settings();
  if (auto error = storeToDisk(data, key)) {
    // The image is on screen either way; memory keeps it until the disk takes files again.
    foundation::print("imagecache: could not store " + key + " on disk (" + error->localizedDescription +
                      "); keeping it in memory");
    // Kept in memory even when memory caching is off.
    memory_.setObject(std::move(image), key);
  } else if (s.cacheInMemory) {
    memory_.setObject(std::move(image), key);
  }
}

void ImageCache::storeImage(std::shared_ptr<uikit::Image> image, foundation::Data data,
                            const std::string& key, NoParamsBlock done) {
  queue_->async(
      [this, image = std::move(image), data = std::move(data), key, done = std::move(done)]() mutable {
        writeToDisk(std::move(image), data, key);
        if (done) done();
      });
}

void ImageCache::postCompletion(NoParamsBlock completion) {
  if (completion) foundation::DispatchQueue::main().async(std::move(completion));
}

void ImageCache::deleteOldFilesWithCompletion(NoParamsBlock completion) {
  queue_->async([this, completion = std::move(completion)]() mutable {
    const Settings s = settings();
    // With the default maxDiskSize of 0 only age trimming applies.
    DiskCache(diskCachePath()).removeExpired(foundation::Date::now(), s.maxCacheAge, s.maxDiskSize);
    postCompletion(std::move(completion));
  });
}

void ImageCache::calculateSizeWithCompletion(CalculateSizeBlock completion) {
  queue_->async([this, completion = std::move(completion)]() mutable {
    const auto totals = DiskCache(diskCachePath()).countAndSize();
    if (completion) {
      // The totals are copied into the block posted to main.
      foundation::DispatchQueue::main().async(
          [completion = std::move(completion), totals] { completion(totals.first, totals.second); });
    }
  });
}

void ImageCache::clearDiskWithCompletion(NoParamsBlock completion) {
  queue_->async([this, completion = std::move(completion)]() mutable {
    DiskCache(diskCachePath()).clear();
    postCompletion(std::move(completion));
  });
}

std::optional<foundation::Error> ImageCache::storeToDisk(const foundation::Data& data,
                                                         const std::string& key) {
  const Settings s = settings();
  // A simulated failure returns before the disk is touched, so no folder is created either.
  if (s.failWrites) return s.failWrites;
  return DiskCache(diskCachePath())
      .store(data, key, foundation::Date::now(), [this, &s](const std::string& folder) {
        if (s.excludeFromBackup) excludeFolder(folder);
      });
}

void ImageCache::storeImageDataToDisk(const foundation::Data& data, const std::string& key) {
  // Unlike writeToDisk there is no memory fallback, and this runs on the caller's thread rather
  // than on the queue.
  if (auto error = storeToDisk(data, key)) {
    foundation::print("imagecache: could not store " + key + " on disk (" + error->localizedDescription +
                      ")");
  }
}

void ImageCache::storeImageInMemory(std::shared_ptr<uikit::Image> image, const std::string& key) {
  memory_.setObject(std::move(image), key);
}

void ImageCache::failDiskWrites(std::optional<foundation::Error> error) {
  std::lock_guard lock(mutex_);
  settings_.failWrites = std::move(error);
}

void ImageCache::resetForTesting() {
  {
    std::lock_guard lock(mutex_);
    // This also clears a simulated write failure.
    settings_ = Settings();
  }
  // The count limit goes back to 0, meaning no limit, before memory is emptied; the disk and the
  // cached folder path are left alone.
  memory_.setCountLimit(0);
  memory_.removeAllObjects();
}

}  // namespace imagecache
