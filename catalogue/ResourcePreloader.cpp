/*
 * Preloads first-launch onboarding media into one shared preloader. preloadResource activates
 * remote config and preloadLists reads the two background lists. preloadOne then sends each URL
 * either to the video cache or to an image download, and the filled maps answer lookups by last
 * path component. One dispatch group counts all this work, and its notify block on main marks the
 * preloader ready and runs the completion block. Every callback holds the preloader weakly, so a
 * released preloader drops its results but the group still finishes.
 */
#include "catalogue/ResourcePreloader.h"

#include <mutex>

#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/FoundationExtensions.h"
#include "catalogue/LiveWallpaperCache.h"
#include "catalogue/ResourceManager.h"
#include "platform/avfoundation/Player.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/uikit/Image.h"

namespace tesvane {

namespace {

// Guards the shared instance, which shared creates on first use and setSharedForTesting may swap
// or clear.
std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<ResourcePreloader>& sharedInstance() {
  static std::shared_ptr<ResourcePreloader> instance;
  return instance;
}

// Plain downloads of onboarding images are bounded, so a batch cannot wait on one for ever.
constexpr double kImageTimeout = 30;

}  // namespace

std::shared_ptr<ResourcePreloader> ResourcePreloader::shared() {
  std::lock_guard lock(sharedMutex());
  auto& instance = sharedInstance();
  if (!instance) instance = std::make_shared<ResourcePreloader>();
  return instance;
}

void ResourcePreloader::setSharedForTesting(std::shared_ptr<ResourcePreloader> instance) {
  std::lock_guard lock(sharedMutex());
  sharedInstance() = std::move(instance);
}

std::vector<foundation::Url> ResourcePreloader::urlsOfList(const std::string& json) {
  auto parsed = foundation::Value::fromJson(json);
  if (!parsed.value || !parsed.value->isArray()) return {};
  const auto& items = parsed.value->array();
  for (const auto& item : items) {
    // A single non-string entry rejects the whole list, not just that entry.
    if (!item.isString()) return {};
  }
  std::vector<foundation::Url> urls;
  for (const auto& item : items) {
    std::string text = item.string();
    if (!text.starts_with("http")) text = "https://" + text;
    if (auto url = foundation::Url::parse(text)) urls.push_back(*url);
  }
  return urls;
}

void ResourcePreloader::preloadResource() {
  auto group = std::make_shared<foundation::DispatchGroup>();
  std::weak_ptr<ResourcePreloader> weak = weak_from_this();
  // The caller asks for activation without waiting for it; the lists are read once the fetched values are
  // the active ones (activating again changes nothing).
  group->enter();
  firebase::RemoteConfig::remoteConfig().activateWithCompletion(
      [weak, group](bool, std::optional<foundation::Error>) {
        if (auto self = weak.lock()) self->preloadLists(group);
        // The callback leaves only after preloadLists has entered once per item, and the group was
        // entered before activation began. Together these keep the count above zero until every
        // download ends, so notify cannot fire early.
        group->leave();
      });
  group->notify(foundation::DispatchQueue::main(), [weak] {
    auto self = weak.lock();
    if (!self) return;
    // The flag is set before the block runs. The block is taken out with exchange, so it runs at
    // most once even if a later batch also finishes.
    self->isReady_ = true;
    if (auto block = std::exchange(self->completitionBlock_, nullptr)) block();
  });
}

void ResourcePreloader::preloadLists(const std::shared_ptr<foundation::DispatchGroup>& group) {
  // Works only on the first run, when the count is exactly 1. On any other run nothing is queued,
  // and the batch finishes right after activation.
  if (foundation::UserDefaults::standard().integerForKey(defaultskeys::kAppRunCount) != 1) return;
  for (ResourceID key :
       {ResourceID::onboard_v2_screen1_background, ResourceID::onboard_v2_screen2_background}) {
    for (const auto& url : urlsOfList(ResourceManager::string(key))) preloadOne(url, group);
  }
}

void ResourcePreloader::preloadOne(const foundation::Url& url,
                                   const std::shared_ptr<foundation::DispatchGroup>& group) {
  std::weak_ptr<ResourcePreloader> weak = weak_from_this();
  const std::string name = url.lastPathComponent();
  group->enter();
  // Each branch leaves the group exactly once, either at once on failure or in its callback,
  // matching the single enter above.
  if (isVideo(url)) {
    auto cache = videoCache();
    if (!cache) {
      group->leave();
      return;
    }
    cache->getFileFromUrl(
        url, [](const foundation::Progress&) {},
        [weak, group, name](const std::optional<foundation::Url>& local) {
          // The cache answers on main (or at once, on this main-queue call, for a file it holds).
          auto self = weak.lock();
          if (self && local) self->holdVideo(name, *local);
          group->leave();
        });
    return;
  }
  // An empty prefixed link counts as a finished item with nothing loaded.
  const std::string device = DataParseSingleton::sharedManager()->addPrefixToLink(url.absoluteString(), true);
  if (device.empty()) {
    group->leave();
    return;
  }
  fetchImage(device, [weak, group, name](std::shared_ptr<uikit::Image> image) {
    auto self = weak.lock();
    // Images are keyed by file name only, so URLs ending in the same path component share one
    // entry.
    if (self && image) self->images_[name] = std::move(image);
    group->leave();
  });
}

std::shared_ptr<LiveWallpaperCache> ResourcePreloader::videoCache() const {
  // An injected cache wins; otherwise the shared manager's live-wallpaper cache is used, and that
  // may be none.
  if (videoCache_) return videoCache_;
  return DataParseSingleton::sharedManager()->liveWallpaperCache();
}

void ResourcePreloader::fetchImage(const std::string& url,
                                   std::function<void(std::shared_ptr<uikit::Image>)> done) const {
  // An injected fetcher replaces the HTTP download entirely and must call done itself.
  if (imageFetcher_) {
    imageFetcher_(url, std::move(done));
    return;
  }
  net::Request request;
  request.url = url;
  request.timeout = kImageTimeout;
  net::HttpClient::shared().send(request, [done = std::move(done)](std::optional<net::Response> response,
                                                                   std::optional<foundation::Error>) {
    std::shared_ptr<uikit::Image> image;
    if (response && response->isSuccess()) {
      image = uikit::Image::imageWithData(foundation::Data(response->body.begin(), response->body.end()));
    }
    // done runs on every path; the image stays none unless the response was a success.
    done(std::move(image));
  });
}

std::vector<foundation::Url> ResourcePreloader::localUrlsForUrls(
    const std::vector<foundation::Url>& urls) const {
  std::vector<foundation::Url> local;
  // Missing entries are dropped, so the result keeps input order but may be shorter than the
  // input.
  for (const auto& url : urls) {
    if (auto found = localUrlForUrl(url)) local.push_back(*found);
  }
  return local;
}

std::shared_ptr<avfoundation::Player> ResourcePreloader::playerForUrl(const foundation::Url& url) const {
  auto found = videoItems_.find(url.lastPathComponent());
  return found == videoItems_.end() ? nullptr : found->second;
}

std::optional<foundation::Url> ResourcePreloader::localUrlForUrl(const foundation::Url& url) const {
  auto found = urls_.find(url.lastPathComponent());
  if (found == urls_.end()) return std::nullopt;
  return found->second;
}

std::shared_ptr<uikit::Image> ResourcePreloader::imageForUrl(const foundation::Url& url) const {
  auto found = images_.find(url.lastPathComponent());
  return found == images_.end() ? nullptr : found->second;
}

void ResourcePreloader::holdVideo(const std::string& name, const foundation::Url& local) {
  // A later video with the same name replaces both the stored file URL and the player.
  urls_.insert_or_assign(name, local);
  auto player = std::make_shared<avfoundation::Player>(std::make_shared<avfoundation::PlayerItem>(local));
  player->setMuted(true);
  videoItems_[name] = std::move(player);
}

void ResourcePreloader::holdVideoForTesting(const foundation::Url& url, const foundation::Url& local) {
  holdVideo(url.lastPathComponent(), local);
}

void ResourcePreloader::holdImageForTesting(const foundation::Url& url, std::shared_ptr<uikit::Image> image) {
  images_[url.lastPathComponent()] = std::move(image);
}

}  // namespace tesvane
