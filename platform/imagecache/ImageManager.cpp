/*
 * Resolves a load through the memory cache, then the disk cache, then the shared downloader, and
 * sends every outcome through finish, which posts the completion to main. Loads bound to an object
 * are tracked in bindings_ by the object's address. Starting a new bound load replaces and cancels
 * the previous one, and finish or a cancelled disk lookup removes the entry only while it still
 * holds that load. The bound object is held weakly, so the manager never keeps it alive, and a
 * completion is skipped once the object has expired.
 */
#include "platform/imagecache/ImageManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageCacheError.h"

namespace imagecache {

// Creates the shared downloader first, so it exists before the manager that starts downloads on
// it.
ImageManager& ImageManager::sharedManager() {
  ImageDownloader::sharedDownloader();
  static ImageManager manager;
  return manager;
}

std::shared_ptr<ImageLoad> ImageManager::loadImageWithURL(const std::string& url,
                                                          const std::shared_ptr<void>& boundTo,
                                                          const LoadOptions& options, Progress progress,
                                                          Completed completed) {
  auto load = std::make_shared<ImageLoad>(url);
  // A null boundTo gives a null key, which makes the load unbound and leaves bindings_ untouched.
  const void* boundKey = boundTo.get();
  const bool bound = boundKey != nullptr;
  std::weak_ptr<void> object = boundTo;
  if (bound) {
    std::shared_ptr<ImageLoad> previous;
    {
      std::lock_guard lock(mutex_);
      auto& binding = bindings_[boundKey];
      // The previous load is cancelled after the lock is released, since its cancel reaches into
      // the downloader.
      previous = std::move(binding.load);
      binding = Binding{object, load};
    }
    if (previous) previous->cancel();
  }

  auto& cache = ImageCache::sharedImageCache();
  const auto key = ImageCache::cacheKeyForURL(url);
  // A URL with no cache key fails with InvalidURL, still through finish, so this completion also
  // runs on main.
  if (!key) {
    finish(load, boundKey, object, bound, completed, nullptr,
           imageCacheError(ImageCacheErrorInvalidURL, "Not an http(s) URL: " + url), ImageCacheType::none);
    return load;
  }
  // A memory hit skips disk and network, but the completion is still posted with async on main
  // rather than called here.
  if (auto image = cache.imageFromMemoryCacheForKey(*key)) {
    finish(load, boundKey, object, bound, completed, std::move(image), std::nullopt, ImageCacheType::memory);
    return load;
  }
  cache.queryDiskCacheForKey(
      *key, options.scaleDownLargeImages,
      [this, load, k = *key, boundKey, object, bound, options, progress = std::move(progress),
       completed = std::move(completed)](std::shared_ptr<uikit::Image> image) mutable {
        // A load cancelled during the disk lookup drops its binding and starts no download.
        if (load->isCancelled()) {
          if (bound) unbind(boundKey, load);
          return;
        }
        if (image) {
          finish(load, boundKey, object, bound, completed, std::move(image), std::nullopt,
                 ImageCacheType::disk);
        } else {
          download(load, k, boundKey, object, bound, options, std::move(progress), std::move(completed));
        }
      });
  return load;
}

void ImageManager::download(const std::shared_ptr<ImageLoad>& load, const std::string& key,
                            const void* boundKey, const std::weak_ptr<void>& object, bool bound,
                            const LoadOptions& options, Progress progress, Completed completed) {
  ImageDownloader::Options downloadOptions;
  // highPriority wins if both flags are set; with neither set the priority is normal.
  downloadOptions.priority = options.highPriority  ? DownloadPriority::high
                             : options.lowPriority ? DownloadPriority::low
                                                   : DownloadPriority::normal;
  downloadOptions.scaleDownLargeImages = options.scaleDownLargeImages;
  ImageDownloader::Progress onProgress;
  if (progress) {
    // Progress is dropped once the bound object has expired or the load is cancelled;
    // runUnlessCancelled holds the load's lock around the call so it cannot overlap cancel.
    onProgress = [load, object, bound, progress](std::int64_t received, std::int64_t expected) {
      if (bound && object.expired()) return;
      load->runUnlessCancelled([&] { progress(received, expected); });
    };
  }
  auto token = ImageDownloader::sharedDownloader().downloadImageWithURL(
      load->url(), downloadOptions, std::move(onProgress),
      [this, load, key, boundKey, object, bound, completed](std::shared_ptr<uikit::Image> image,
                                                            std::optional<foundation::Data> data,
                                                            std::optional<foundation::Error> error) {
        // Failure passes the downloader's error through; ImageCacheType none marks a network
        // result both here and on success.
        if (!image || !data) {
          finish(load, boundKey, object, bound, completed, nullptr, error, ImageCacheType::none);
          return;
        }
        // Stored even when the load was cancelled meanwhile: the bytes are here and the next ask is a hit.
        ImageCache::sharedImageCache().storeImage(image, std::move(*data), key, [=, this] {
          finish(load, boundKey, object, bound, completed, image, std::nullopt, ImageCacheType::none);
        });
      });
  // The token is handed over only after the request is made; if the load was cancelled meanwhile,
  // setDownload cancels the token at once.
  load->setDownload(std::move(token));
}

void ImageManager::finish(const std::shared_ptr<ImageLoad>& load, const void* key,
                          const std::weak_ptr<void>& object, bool bound, const Completed& completed,
                          std::shared_ptr<uikit::Image> image, std::optional<foundation::Error> error,
                          ImageCacheType type) {
  foundation::DispatchQueue::main().async(
      [this, load, key, object, bound, completed, image = std::move(image), error = std::move(error), type] {
        // Unbinds before the expiry check, so the entry goes even when the completion is skipped.
        if (bound) unbind(key, load);
        if (bound && object.expired()) return;
        load->runUnlessCancelled([&] {
          if (completed) completed(image, error, type, load->url());
        });
      });
}

// A finishing old load leaves the entry alone once a newer load has taken the key.
void ImageManager::unbind(const void* key, const std::shared_ptr<ImageLoad>& load) {
  std::lock_guard lock(mutex_);
  auto it = bindings_.find(key);
  if (it != bindings_.end() && it->second.load == load) bindings_.erase(it);
}

// The binding is removed before cancel, so loadBoundTo returns null at once and the cancelled
// load's own unbind finds nothing.
void ImageManager::cancelLoadBoundTo(const void* object) {
  std::shared_ptr<ImageLoad> load;
  {
    std::lock_guard lock(mutex_);
    auto it = bindings_.find(object);
    if (it == bindings_.end()) return;
    load = std::move(it->second.load);
    bindings_.erase(it);
  }
  if (load) load->cancel();
}

std::shared_ptr<ImageLoad> ImageManager::loadBoundTo(const void* object) const {
  std::lock_guard lock(mutex_);
  auto it = bindings_.find(object);
  return it == bindings_.end() ? nullptr : it->second.load;
}

}  // namespace imagecache
