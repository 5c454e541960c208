/*
 * Creates and holds the one process-wide catalogue instance and runs its launch sequence: image
 * cache and downloader settings, an observer for external iCloud key-value changes, the live
 * wallpaper cache, an optional network-time query, the timer, then the restore of the stored
 * catalogue and category snapshots before the category and title loads start. A recursive mutex
 * guards the shared pointer, and a flag makes a second `init` do nothing. The remaining accessors
 * lock `atomicMutex_`, so a property read from another thread is never half-written.
 */
#include "catalogue/DataParseSingleton.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "catalogue/DefaultsKeys.h"
#include "catalogue/FirRemoteConfigConstants.h"
#include "catalogue/LiveWallpaperCache.h"
#include "catalogue/TopManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchWorkItem.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/icloud/UbiquitousKeyValueStore.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/net/NetworkTime.h"

namespace tesvane {

namespace {

// Recursive because `sharedManager` keeps the lock held while `init` runs: code reached from
// `init` that calls `sharedManager` again on the same thread would deadlock on a plain mutex.
std::recursive_mutex& sharedMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Empty until the first `sharedManager` call or the test hook fills it.
std::shared_ptr<DataParseSingleton>& sharedInstance() {
  static std::shared_ptr<DataParseSingleton> instance;
  return instance;
}

// Build settings of the network-time association; without a host there is no measurement.
constexpr const char* kNetworkTimeHostSetting = "NetworkTimeHost";
constexpr const char* kNetworkTimePortSetting = "NetworkTimePort";

// Images are kept on disk only, fetched one at a time, newest request first.
void configureImageCache() {
  auto& cache = imagecache::ImageCache::sharedImageCache();
  cache.setShouldExcludeFromBackup(true);
  cache.setShouldCacheImagesInMemory(false);
  // 104857600 is 100 × 1024 × 1024.
  cache.setMaxDiskSize(104857600);
  cache.setShouldDecompressImages(false);
  cache.setMaxMemoryCountLimit(15);
  auto& downloader = imagecache::ImageDownloader::sharedDownloader();
  // LIFO with one download at a time: whichever image was requested last is started next.
  downloader.setExecutionOrder(imagecache::DownloaderExecutionOrder::LIFO);
  downloader.setMaxConcurrentDownloads(1);
  downloader.setDownloadTimeout(30);
}

}  // namespace

// Another thread calling in during creation waits on the lock until `init` has finished, so it
// never gets a half-initialised instance.
std::shared_ptr<DataParseSingleton> DataParseSingleton::sharedManager() {
  std::lock_guard<std::recursive_mutex> lock(sharedMutex());
  auto& instance = sharedInstance();
  if (!instance) {
    // Published before `init` runs, so that observers of what creation posts find this instance.
    auto created = std::make_shared<DataParseSingleton>();
    instance = created;
    // `init` has to run after `make_shared`, because `weak_from_this` inside it gives an empty
    // pointer while no shared_ptr owns the object, as is the case in the constructor.
    created->init();
  }
  return instance;
}

// The instance given here is not passed through `init`; passing null makes the next
// `sharedManager` create and initialise a new one.
void DataParseSingleton::setSharedManagerForTesting(std::shared_ptr<DataParseSingleton> instance) {
  std::lock_guard<std::recursive_mutex> lock(sharedMutex());
  sharedInstance() = std::move(instance);
}

// These three lists start empty rather than null; `currentWallpappers_` and `promoWallpapers_`
// stay null.
DataParseSingleton::DataParseSingleton()
    : allWallpapers_(std::make_shared<WallpaperRecords>()),
      allCategories_(std::make_shared<WallpaperRecords>()),
      wallpaperTitles_(std::make_shared<WallpaperRecords>()),
      categorySnapshotQueue_(foundation::DispatchQueue::serial("catalogue.categorySnapshot")),
      catalogueQueue_(foundation::DispatchQueue::serial("catalogue.answer")) {}

// The observer was registered with `this` as its key. Cancelling the retry and the timer keeps
// them from firing after destruction.
DataParseSingleton::~DataParseSingleton() {
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
  if (timer_) timer_->invalidate();
  if (pendingRetry_) pendingRetry_->cancel();
}

void DataParseSingleton::init() {
  if (initialized_) return;
  initialized_ = true;
  currentCategoryId_ = "0";
  configureImageCache();

  // Weak captures keep the observer and the cache callback from holding the instance alive; once
  // it is gone they do nothing or fall back.
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  foundation::NotificationCenter::defaultCenter().addObserver(
      this,
      [weak](const foundation::Notification& notification) {
        if (auto self = weak.lock()) self->updateKeyValuePairs(notification);
      },
      icloud::kUbiquitousKeyValueStoreDidChangeExternallyNotification);
  // The observer is registered first, so external changes reported after this synchronize reach
  // `updateKeyValuePairs`.
  icloud::UbiquitousKeyValueStore::defaultStore().synchronize();

  // The cache reads its parallelism from the remote value when its first request configures it.
  liveWallpaperCache_ = std::make_shared<LiveWallpaperCache>([weak] {
    auto self = weak.lock();
    return self ? self->loadThreadCount() : FirRemoteConfigConstants::load_threads_default();
  });
  liveWallpaperCache_->sweepAtLaunch();

  // New is selected whatever the network says: with a cached catalogue it has something to show offline.
  setLastCategoryIndexPath({0, 0});

  const auto& bundle = foundation::Bundle::main();
  const auto host = bundle.objectForInfoDictionaryKey(kNetworkTimeHostSetting);
  // A missing, non-string or empty host skips the query entirely; a missing port falls back to
  // 123, the standard NTP port.
  if (host && host->isString() && !host->string().empty()) {
    const auto port = bundle.objectForInfoDictionaryKey(kNetworkTimePortSetting);
    networkTime_ =
        net::NetworkTime::create(host->string(), port ? static_cast<int>(port->integerValue()) : 123);
    networkTime_->setDelegate(weak);
    networkTime_->sendTimeQuery();
  }

  startTimer();

  auto& defaults = foundation::UserDefaults::standard();
  // `versionedKey` ties the snapshot to the app version: "kSaveAll_%@" becomes "kSaveAll_2.3" on
  // version 2.3, so a new version starts without the old snapshot.
  const std::string catalogueKey = versionedKey(defaultskeys::kSaveAll);
  // A non-zero change stamp or a stored object both mean a snapshot exists; only then is it
  // decoded and the first-page notification posted.
  if (defaults.changeStampForKey(catalogueKey) != 0 || defaults.objectForKey(catalogueKey)) {
    allWallpapers_ = std::make_shared<WallpaperRecords>(storedRecords(catalogueKey));
    convertOldFavoritesToNew();
    foundation::NotificationCenter::defaultCenter().postNotificationName(kImagesLoadedNotification, true);
  }
  // A stored value that is not an array decodes to an empty category list.
  if (auto snapshot = defaults.objectForKey(versionedKey(defaultskeys::kSaveAllCategory))) {
    allCategories_ = std::make_shared<WallpaperRecords>(convertArrayBack(std::move(*snapshot)));
  }

  // The server loads start only after both snapshots are in place.
  loadCategories();
  loadTitiles();
  topManager_ = std::make_shared<TopManager>();
}

// Only the first "%@" is replaced; a format without it is returned unchanged.
std::string DataParseSingleton::versionedKey(const std::string& format) {
  std::string key = format;
  const std::size_t at = key.find("%@");
  if (at != std::string::npos) key.replace(at, 2, foundation::Bundle::main().shortVersionString());
  return key;
}

// Each byte goes through unsigned char because std::tolower is undefined for negative values.
// Conversion is byte by byte in the current C locale.
std::string DataParseSingleton::lowercaseString(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

foundation::IndexPath DataParseSingleton::lastCategoryIndexPath() const {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  return lastCategoryIndexPath_;
}

void DataParseSingleton::setLastCategoryIndexPath(foundation::IndexPath path) {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  lastCategoryIndexPath_ = path;
}

WallpaperRecordPtr DataParseSingleton::lastSecretWallpaper() const {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  return lastSecretWallpaper_;
}

void DataParseSingleton::setLastSecretWallpaperForTesting(WallpaperRecordPtr record) {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  lastSecretWallpaper_ = std::move(record);
}

// A copy is returned, so the caller can invoke it after the lock is released.
std::function<void(std::int64_t)> DataParseSingleton::resultBlock() const {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  return resultBlock_;
}

void DataParseSingleton::setResultBlock(std::function<void(std::int64_t)> block) {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  resultBlock_ = std::move(block);
}

std::function<void(bool)> DataParseSingleton::rewardLoadingResultBlock() const {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  return rewardLoadingResultBlock_;
}

void DataParseSingleton::setRewardLoadingResultBlock(std::function<void(bool)> block) {
  std::lock_guard<std::mutex> lock(atomicMutex_);
  rewardLoadingResultBlock_ = std::move(block);
}

}  // namespace tesvane
