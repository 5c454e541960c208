#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/imagecache/ImageCacheType.h"
#include "platform/imagecache/ImageLoad.h"
#include "platform/uikit/Image.h"

namespace imagecache {

struct LoadOptions {
  // Ahead of normal downloads; a low-priority load waits behind every other.
  bool highPriority = false;
  bool lowPriority = false;
  bool scaleDownLargeImages = false;
};

// Loads an image from memory, then disk, then the network (storing it on disk before completing).
class ImageManager {
 public:
  using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;
  using Completed = std::function<void(std::shared_ptr<uikit::Image>, std::optional<foundation::Error>,
                                       ImageCacheType, const std::string& url)>;

  static ImageManager& sharedManager();

  // Progress runs on the image cache's queue (expected ≤ 0 when unknown); the completion runs on main, also
  // for memory and disk hits. With `boundTo`, at most one load is bound to that object: a new load or
  // cancelLoadBoundTo cancels the earlier one, and a load whose object is gone calls nothing.
  std::shared_ptr<ImageLoad> loadImageWithURL(const std::string& url, const std::shared_ptr<void>& boundTo,
                                              const LoadOptions& options, Progress progress,
                                              Completed completed);
  void cancelLoadBoundTo(const void* object);
  // The load bound to the object and not finished yet (tests).
  std::shared_ptr<ImageLoad> loadBoundTo(const void* object) const;

  ImageManager(const ImageManager&) = delete;
  ImageManager& operator=(const ImageManager&) = delete;

 private:
  ImageManager() = default;
  struct Binding {
    std::weak_ptr<void> object;
    std::shared_ptr<ImageLoad> load;
  };
  void finish(const std::shared_ptr<ImageLoad>& load, const void* key, const std::weak_ptr<void>& object,
              bool bound, const Completed& completed, std::shared_ptr<uikit::Image> image,
              std::optional<foundation::Error> error, ImageCacheType type);
  void unbind(const void* key, const std::shared_ptr<ImageLoad>& load);
  void download(const std::shared_ptr<ImageLoad>& load, const std::string& key, const void* boundKey,
                const std::weak_ptr<void>& object, bool bound, const LoadOptions& options, Progress progress,
                Completed completed);

  mutable std::mutex mutex_;
  std::map<const void*, Binding> bindings_;
};

}  // namespace imagecache
