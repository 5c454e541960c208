/*
 * Starts one unbound, low-priority load through the shared manager for each usable URL and counts
 * it in pending_ until its completion runs on main. Failures are only printed. The returned loads
 * are not kept, so a prefetch cannot be cancelled from here.
 */
#include "platform/imagecache/ImagePrefetcher.h"

#include "platform/foundation/Console.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageManager.h"

namespace imagecache {

ImagePrefetcher& ImagePrefetcher::sharedImagePrefetcher() {
  ImageManager::sharedManager();
  static ImagePrefetcher prefetcher;
  return prefetcher;
}

void ImagePrefetcher::prefetchURLs(const std::vector<std::string>& urls) {
  LoadOptions options;
  options.lowPriority = true;
  for (const auto& url : urls) {
    // Skipped before counting, so pending_ never includes a URL that would fail at once.
    if (!ImageCache::cacheKeyForURL(url)) continue;
    ++pending_;
    ImageManager::sharedManager().loadImageWithURL(
        url, nullptr, options, nullptr,
        [this](std::shared_ptr<uikit::Image>, std::optional<foundation::Error> error, ImageCacheType,
               const std::string& loaded) {
          --pending_;
          if (error)
            foundation::print("imagecache: could not prefetch " + loaded + ": " +
                              error->localizedDescription);
        });
  }
}

}  // namespace imagecache
