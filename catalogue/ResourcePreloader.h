#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Url.h"

namespace avfoundation {
class Player;
}
namespace foundation {
class DispatchGroup;
}
namespace uikit {
class Image;
}

namespace tesvane {

class LiveWallpaperCache;

// Fetches the onboarding media named by remote configuration ahead of time on the first launch: images into
// memory, videos into the live-video cache with a muted player each. Lookups go by the URL's last path
// component and are made on the main queue.
class ResourcePreloader : public std::enable_shared_from_this<ResourcePreloader> {
 public:
  // Downloads one image; `done` runs once on main with the image or none.
  using ImageFetcher =
      std::function<void(const std::string& url, std::function<void(std::shared_ptr<uikit::Image>)> done)>;

  static std::shared_ptr<ResourcePreloader> shared();

  // A batch has finished (stays true).
  bool isReady() const { return isReady_; }
  void setIsReady(bool ready) { isReady_ = ready; }
  // Runs once when a batch finishes, then is cleared.
  const std::function<void()>& completitionBlock() const { return completitionBlock_; }
  void setCompletitionBlock(std::function<void()> block) { completitionBlock_ = std::move(block); }

  // Starts one batch. Every item ends, loaded or failed, so the batch always finishes.
  void preloadResource();
  std::vector<foundation::Url> localUrlsForUrls(const std::vector<foundation::Url>& urls) const;
  std::shared_ptr<avfoundation::Player> playerForUrl(const foundation::Url& url) const;
  std::optional<foundation::Url> localUrlForUrl(const foundation::Url& url) const;
  std::shared_ptr<uikit::Image> imageForUrl(const foundation::Url& url) const;

  // The URLs a remote list names: a JSON array of strings, "https://" put before entries without "http";
  // anything else is no list; entries that are no URL are skipped.
  static std::vector<foundation::Url> urlsOfList(const std::string& json);

  // Test hooks: hold a video (with a muted player of the local file) or an image as if a batch had loaded it.
  void holdVideoForTesting(const foundation::Url& url, const foundation::Url& local);
  void holdImageForTesting(const foundation::Url& url, std::shared_ptr<uikit::Image> image);
  // Test hook: replaces the shared instance (none: the next `shared` makes a fresh one).
  static void setSharedForTesting(std::shared_ptr<ResourcePreloader> instance);

 private:
  void preloadLists(const std::shared_ptr<foundation::DispatchGroup>& group);
  void preloadOne(const foundation::Url& url, const std::shared_ptr<foundation::DispatchGroup>& group);
  void holdVideo(const std::string& name, const foundation::Url& local);
  std::shared_ptr<LiveWallpaperCache> videoCache() const;
  void fetchImage(const std::string& url, std::function<void(std::shared_ptr<uikit::Image>)> done) const;

  bool isReady_ = false;
  std::function<void()> completitionBlock_;
  std::map<std::string, std::shared_ptr<avfoundation::Player>> videoItems_;
  std::map<std::string, std::shared_ptr<uikit::Image>> images_;
  std::map<std::string, foundation::Url> urls_;
  ImageFetcher imageFetcher_;
  std::shared_ptr<LiveWallpaperCache> videoCache_;
};

}  // namespace tesvane
