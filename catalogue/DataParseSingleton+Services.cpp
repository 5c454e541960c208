#include <algorithm>

#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/FirRemoteConfigConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/net/HostResolver.h"
#include "platform/parse/Config.h"

namespace tesvane {

namespace {

// Build setting: the host whose name look-up tells whether the network is there.
constexpr const char* kNetworkCheckHostSetting = "NetworkCheckHost";
constexpr double kCacheTrimInterval = 60;

}  // namespace

bool DataParseSingleton::isNetworkAvailable() {
  const auto host = foundation::Bundle::main().objectForInfoDictionaryKey(kNetworkCheckHostSetting);
  if (!host || !host->isString() || host->string().empty()) return false;
  return net::HostResolver::resolve(host->string());
}

void DataParseSingleton::startTimer() {
  if (timer_) {
    timer_->invalidate();
    timer_.reset();
  }
  const auto& defaults = foundation::UserDefaults::standard();
  if (defaults.integerForKey("kCurrentCacheSize") == 0 || !defaults.boolForKey("kMemoryManagement")) return;
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  timer_ = foundation::Timer::scheduledTimerWithTimeInterval(kCacheTrimInterval, true, [weak] {
    if (auto self = weak.lock()) self->checkCache();
  });
}

void DataParseSingleton::checkCache() {
  const std::int64_t megabytes = foundation::UserDefaults::standard().integerForKey("kCurrentCacheSize");
  auto& cache = imagecache::ImageCache::sharedImageCache();
  cache.setMaxDiskSize(static_cast<std::uint64_t>(std::max<std::int64_t>(megabytes, 0)) * 1048576ULL);
  cache.deleteOldFilesWithCompletion([] {
    imagecache::ImageCache::sharedImageCache().calculateSizeWithCompletion(
        [](std::uint64_t fileCount, std::uint64_t totalSize) {
          foundation::print("file count = " + std::to_string(fileCount));
          foundation::print("total size = " + std::to_string(totalSize));
        });
  });
}

void DataParseSingleton::opaqueBackgroundImageView() {
  // The start screen belongs to the base wallpaper screen; nothing to end until it exists.
}

bool DataParseSingleton::showSplashScreenBeforeAd() const {
  const auto value = parse::Config::currentConfig()->objectForKey("showSplashScreenBeforeAd");
  return !value || value->boolValue();
}

bool DataParseSingleton::adsDisabledOnFirebaseServer() const {
  return getRemoteConfigValueWithKey(FirRemoteConfigConstants::ads_disabled_key(),
                                     FirRemoteConfigConstants::ads_disabled_default(), false) != 0;
}

std::int64_t DataParseSingleton::adsDisabledBetweenChangeCategory() const {
  return getRemoteConfigValueWithKey(FirRemoteConfigConstants::ads_inter_category_timeout_key(),
                                     FirRemoteConfigConstants::ads_inter_category_timeout_default(), false);
}

std::int64_t DataParseSingleton::loadThreadCount() const {
  return getRemoteConfigValueWithKey(FirRemoteConfigConstants::load_threads_key(),
                                     FirRemoteConfigConstants::load_threads_default(), true);
}

}  // namespace tesvane
