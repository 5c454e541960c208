/*
 * Gives the shared object its network check, App Store lookup and version test, rate prompt, store
 * sheet, web pages, cache trimming and remote switches. One App Store lookup is shared by every
 * caller that asks while it runs. A successful answer is kept under storeMutex_ for later calls,
 * while a failed one is asked again. The rate prompt, update test and review link all build on
 * that lookup. Completions are handed to the main queue where the code dispatches them. Objects
 * captured weakly are checked again before use.
 */
#include <algorithm>
#include <sstream>

#include "catalogue/AppServices.h"
#include "catalogue/AppShell.h"
#include "catalogue/Associating.h"
#include "catalogue/BuildSettings.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/FirRemoteConfigConstants.h"
#include "catalogue/HomeScreen.h"
#include "catalogue/SharingSingletone.h"
#include "catalogue/WallpaperControllerLookup.h"
#include "platform/firebase/Trace.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/net/HostResolver.h"
#include "platform/net/HttpClient.h"
#include "platform/parse/Config.h"
#include "platform/safari/SafariViewController.h"
#include "platform/uikit/Application.h"

namespace tesvane {

namespace {

// Build settings of the store, the legal pages and the network check.
constexpr const char* kNetworkCheckHostSetting = "NetworkCheckHost";
constexpr const char* kStoreLookupSetting = "AppStoreLookupURL";
constexpr const char* kStoreAddressSetting = "AppStoreURL";
constexpr const char* kTermsSetting = "TermsOfUseURL";
constexpr const char* kPrivacySetting = "PrivacyPolicyURL";
constexpr const char* kDefaultStoreAddress = "https://apps.apple.com";
// Period of the repeating timer that startTimer sets up to run checkCache.
constexpr double kCacheTrimInterval = 60;
// A lookup that takes longer is a failed one: callers must not wait on the store.
constexpr double kStoreLookupTimeout = 5;
// Passed to the host resolver, so the blocking network check waits at most this long.
constexpr double kHostLookupTimeout = 2;

// The store's JSON answer: exactly one result with a version string and a positive store id.
DataParseSingleton::StoreLookup parseStoreAnswer(const std::string& body) {
  DataParseSingleton::StoreLookup lookup;
  const auto parsed = foundation::Value::fromJson(body);
  if (!parsed || !parsed.value->isDictionary()) return lookup;
  const auto& answer = *parsed.value;
  const auto count = answer.get("resultCount");
  const auto results = answer.get("results");
  if (!count.isNumber() || count.integerValue() != 1 || !results.isArray() || results.array().empty()) {
    return lookup;
  }
  const auto& first = results.array().front();
  if (!first.isDictionary()) return lookup;
  const auto version = first.get("version");
  const auto trackId = first.get("trackId");
  if (!version.isString() || !trackId.isNumber() || trackId.integerValue() <= 0) return lookup;
  lookup.ok = true;
  lookup.version = version.string();
  lookup.trackId = trackId.integerValue();
  return lookup;
}

// Splits at '.' and reads each part's leading digits only, so "2.10b.3" gives [2, 10, 3] and
// "1..2" gives [1, 0, 2]. Digits after the value reaches 1,000,000,000 are ignored, which keeps
// long parts from overflowing.
std::vector<long long> versionParts(const std::string& version) {
  std::vector<long long> parts;
  std::stringstream in(version);
  std::string part;
  while (std::getline(in, part, '.')) {
    long long n = 0;
    for (char c : part) {
      if (c < '0' || c > '9') break;
      if (n < 1'000'000'000) n = n * 10 + (c - '0');
    }
    parts.push_back(n);
  }
  return parts;
}

}  // namespace

// ---- Network check

bool DataParseSingleton::isNetworkAvailable() {
  // With no check host set, the network counts as unavailable and nothing is resolved.
  const std::string host = buildSetting(kNetworkCheckHostSetting);
  if (host.empty()) return false;
  return net::HostResolver::resolve(host, kHostLookupTimeout);
}

// Runs the blocking check on a background queue and reports on the main queue. If the object is
// gone, it reports false.
void DataParseSingleton::isNetworkAvailable(std::function<void(bool)> completion) {
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  foundation::DispatchQueue::global(foundation::DispatchQueue::QoS::UserInitiated)
      .async([weak, completion = std::move(completion)] {
        auto self = weak.lock();
        const bool found = self && self->isNetworkAvailable();
        foundation::DispatchQueue::main().async([found, completion] {
          if (completion) completion(found);
        });
      });
}

// ---- App Store

void DataParseSingleton::lookUpStoreApp(std::function<void(const StoreLookup&)> completion) {
  {
    std::lock_guard lock(storeMutex_);
    // A kept answer is still delivered asynchronously, so callers always see the completion after
    // this call returns.
    if (storeLookup_) {
      const StoreLookup kept = *storeLookup_;
      foundation::DispatchQueue::main().async([kept, completion = std::move(completion)] {
        if (completion) completion(kept);
      });
      return;
    }
    storeWaiters_.push_back(std::move(completion));
    // Only the first waiter starts a request. Later callers just join the list until it is
    // answered.
    if (storeWaiters_.size() > 1) return;
  }
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  auto deliver = [weak](StoreLookup lookup) {
    auto self = weak.lock();
    if (!self) return;
    std::vector<std::function<void(const StoreLookup&)>> waiters;
    {
      std::lock_guard lock(self->storeMutex_);
      // Only an answer is kept: a failed request is asked again by the next caller.
      if (lookup.ok) self->storeLookup_ = lookup;
      // The waiters are taken out under the lock and called after it is released, so a waiter may
      // call lookUpStoreApp again without waiting on the lock.
      waiters.swap(self->storeWaiters_);
    }
    for (auto& waiter : waiters) {
      if (waiter) waiter(lookup);
    }
  };
  const std::string service = buildSetting(kStoreLookupSetting);
  if (service.empty()) {
    foundation::print("App Store lookup: no lookup address configured");
    foundation::DispatchQueue::main().async([deliver] { deliver(StoreLookup{}); });
    return;
  }
  net::Request request;
  // A service address with no query gets "?bundleId=". One that already has a '?' gets
  // "&bundleId=".
  request.url = service + (service.find('?') == std::string::npos ? "?" : "&") +
                "bundleId=" + foundation::percentEncode(foundation::Bundle::main().bundleIdentifier());
  request.timeout = kStoreLookupTimeout;
  net::HttpClient::shared().send(std::move(request), [deliver](std::optional<net::Response> response,
                                                               std::optional<foundation::Error> error) {
    if (!response || !response->isSuccess()) {
      foundation::print("App Store lookup failed: " +
                        (error ? error->localizedDescription
                               : "status " + std::to_string(response ? response->statusCode : 0)));
      deliver(StoreLookup{});
      return;
    }
    auto lookup = parseStoreAnswer(response->body);
    if (!lookup.ok) foundation::print("App Store lookup: the answer has no single result");
    deliver(std::move(lookup));
  });
}

// Returns -1, 0 or 1. Shorter versions are padded with zeros, so "1.2" equals "1.2.0", and parts
// compare as numbers, so "1.10" is newer than "1.9".
int DataParseSingleton::compareVersions(const std::string& a, const std::string& b) {
  auto left = versionParts(a);
  auto right = versionParts(b);
  const std::size_t n = std::max(left.size(), right.size());
  left.resize(n, 0);
  right.resize(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

namespace {

bool newerVersionEnabled() {
  // A missing switch turns the update test off.
  const auto value = parse::Config::currentConfig()->objectForKey("showNewVersionWindow");
  return value && value->boolValue();
}

bool isNewer(const DataParseSingleton::StoreLookup& lookup) {
  if (!lookup.ok) return false;
  const std::string current = foundation::Bundle::main().shortVersionString();
  // Only a store version above the installed one counts; an equal or older one does not.
  if (DataParseSingleton::compareVersions(lookup.version, current) <= 0) return false;
  foundation::print("Need to update [" + lookup.version + " != " + current + "]");
  return true;
}

}  // namespace

// Answers at once. Before the first store answer arrives it says false and starts a lookup, so a
// later call can answer from the kept result.
bool DataParseSingleton::needsUpdate() {
  if (!newerVersionEnabled()) return false;
  std::optional<StoreLookup> kept;
  {
    std::lock_guard lock(storeMutex_);
    kept = storeLookup_;
  }
  if (kept) return isNewer(*kept);
  // The answer comes later; this call answers from what is known now.
  lookUpStoreApp(nullptr);
  return false;
}

void DataParseSingleton::needsUpdate(std::function<void(bool)> completion) {
  if (!newerVersionEnabled()) {
    foundation::DispatchQueue::main().async([completion = std::move(completion)] {
      if (completion) completion(false);
    });
    return;
  }
  lookUpStoreApp([completion = std::move(completion)](const StoreLookup& lookup) {
    if (completion) completion(isNewer(lookup));
  });
}

void DataParseSingleton::showRateIt(const Sender& viewController) {
  // The prompt is shown on the top centre screen, not on the sender. The sender is used only to
  // open the review page.
  auto top = AppShell::topCenterViewController();
  if (!top) {
    foundation::print("rate prompt not shown: no screen on top");
    return;
  }
  if (auto shell = AppShell::current()) {
    if (auto container = shell->viewDeckController()) container->closeSide(true);
  }
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  std::weak_ptr<uikit::ViewController> weakTop = top;
  std::weak_ptr<uikit::ViewController> weakSender = viewController;
  // The pop-up answers 1 to rate and 2 to decline. Other answers do nothing.
  createSplash("Rate", top, [weak, weakTop, weakSender](std::int64_t result, const std::shared_ptr<void>&) {
    auto self = weak.lock();
    if (!self) return;
    if (result == 1) {
      // Accepted only once the store has told which page to open.
      self->lookUpStoreApp([weak, weakSender](const StoreLookup& lookup) {
        auto self = weak.lock();
        if (!self) return;
        if (!lookup.ok) {
          foundation::print("rate prompt: the App Store lookup failed; nothing opened");
          return;
        }
        auto& defaults = foundation::UserDefaults::standard();
        // The flag is stored under a key built for this version, and only after a successful
        // lookup.
        defaults.setBool(true, versionedKey(defaultskeys::kShowRateItOnThisVersion));
        defaults.synchronize();
        std::string store = buildSetting(kStoreAddressSetting);
        if (store.empty()) store = kDefaultStoreAddress;
        // The store's track id is put into the review address. Without a configured store address,
        // the default one is used.
        self->openURL(
            store + "/us/app/appName/id" + std::to_string(lookup.trackId) + "?mt=8&action=write-review",
            weakSender.lock());
        self->setDisableNextInterstitialClose(true);
      });
    } else if (result == 2) {
      auto top = weakTop.lock();
      if (!top) return;
      // The first pop-up is removed first, because createSplash drops a request while a pop-up tag
      // is on the screen.
      if (auto open = top->view()->viewWithTag(kPopupTag)) open->removeFromSuperview();
      self->createSplash("Rate2", top, [weakTop](std::int64_t result, const std::shared_ptr<void>&) {
        auto top = weakTop.lock();
        // Answer 1 of the second pop-up opens a mail share from the same screen.
        if (result == 1 && top) SharingSingletone::sharedManager()->shareMailFrom(top, "ID:RI-2");
      });
    }
  });
}

void DataParseSingleton::openStoreProductViewControllerWithITunesItemIdentifier(
    std::int64_t itemIdentifier, const Sender& viewController) {
  auto sheet = std::make_shared<storekit::StoreProductViewController>();
  sheet->setModalPresentationStyle(uikit::ModalPresentationStyle::fullScreen);
  sheet->setDelegate(weak_from_this());
  // The sheet is held here because the load callback holds it only weakly; without this it could
  // be released before it loads.
  storeSheet_ = sheet;
  std::weak_ptr<uikit::ViewController> weakSender = viewController;
  std::weak_ptr<storekit::StoreProductViewController> weakSheet = sheet;
  sheet->loadProductWithParameters(
      itemIdentifier, [weakSender, weakSheet](bool ok, std::optional<foundation::Error> error) {
        auto sheet = weakSheet.lock();
        if (!ok) {
          foundation::print("SKStoreProductViewController: " + (error ? error->localizedDescription : ""));
          return;
        }
        auto sender = weakSender.lock();
        // The sheet is shown only if loading succeeded and both the sheet and the sender still
        // exist.
        if (sheet && sender) sender->presentViewController(sheet, true);
      });
}

void DataParseSingleton::productViewControllerDidFinish(
    const std::shared_ptr<storekit::StoreProductViewController>& controller) {
  if (controller) controller->dismissViewControllerAnimated(true);
  // The held sheet is released only if it is the one that finished.
  if (storeSheet_ == controller) storeSheet_.reset();
}

// ---- Web pages

void DataParseSingleton::openEULA(const Sender& viewController) {
  auto link = getStringRemoteConfigValueWithKey(FirRemoteConfigConstants::url_eula());
  // A non-empty remote value wins. Otherwise the terms address from the build settings is used.
  openURL(link && !link->empty() ? *link : buildSetting(kTermsSetting), viewController);
}

void DataParseSingleton::openPrivacy(const Sender& viewController) {
  auto link = getStringRemoteConfigValueWithKey(FirRemoteConfigConstants::url_privacy());
  // Same order as openEULA: the remote value if non-empty, then the privacy address from the build
  // settings.
  openURL(link && !link->empty() ? *link : buildSetting(kPrivacySetting), viewController);
}

void DataParseSingleton::openURL(const std::string& url, const Sender& viewController) {
  // Nothing is shown without a screen to present from, or for an address the application cannot
  // open.
  if (!viewController || !uikit::Application::sharedApplication().canOpenURL(url)) return;
  auto browser = safari::SafariViewController::create(url);
  if (browser) viewController->presentViewController(browser, true);
}

// ---- Cache trim

void DataParseSingleton::startTimer() {
  // Any running timer is stopped first, so calling this again never leaves two timers.
  if (timer_) {
    timer_->invalidate();
    timer_.reset();
  }
  const auto& defaults = foundation::UserDefaults::standard();
  // No timer runs when the cache size is 0 or memory management is off. A timer stopped above then
  // stays stopped.
  if (defaults.integerForKey(defaultskeys::kCurrentCacheSize) == 0 ||
      !defaults.boolForKey(defaultskeys::kMemoryManagement))
    return;
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  timer_ = foundation::Timer::scheduledTimerWithTimeInterval(kCacheTrimInterval, true, [weak] {
    if (auto self = weak.lock()) self->checkCache();
  });
}

void DataParseSingleton::checkCache() {
  const std::int64_t megabytes =
      foundation::UserDefaults::standard().integerForKey(defaultskeys::kCurrentCacheSize);
  auto& cache = imagecache::ImageCache::sharedImageCache();
  // The setting is in megabytes, and a negative value counts as 0. For example, 200 becomes
  // 209,715,200 bytes.
  cache.setMaxDiskSize(static_cast<std::uint64_t>(std::max<std::int64_t>(megabytes, 0)) * 1048576ULL);
  // The size is counted only after old files are deleted, so the log shows what is left.
  cache.deleteOldFilesWithCompletion([] {
    imagecache::ImageCache::sharedImageCache().calculateSizeWithCompletion(
        [](std::uint64_t fileCount, std::uint64_t totalSize) {
          foundation::print("file count = " + std::to_string(fileCount));
          foundation::print("total size = " + std::to_string(totalSize));
        });
  });
}

// ---- Start screen and switches

void DataParseSingleton::opaqueBackgroundImageView() {
  // Only a HomeScreen on top has a start image to hide. On any other screen the startup trace is
  // not stopped either.
  auto screen = std::dynamic_pointer_cast<HomeScreen>(AppShell::topCenterViewController());
  if (!screen) return;
  screen->hideStartImage();
  if (auto shell = AppShell::current()) {
    if (auto trace = shell->startAppTrace()) trace->stop();
  }
}

bool DataParseSingleton::isDarkTheme() { return tesvane::isDarkTheme(); }

bool DataParseSingleton::showSplashScreenBeforeAd() const {
  const auto value = parse::Config::currentConfig()->objectForKey("showSplashScreenBeforeAd");
  // A missing switch means the splash is shown.
  return !value || value->boolValue();
}

bool DataParseSingleton::adsDisabledOnFirebaseServer() const {
  // Any non-zero value counts as disabled.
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

bool DataParseSingleton::storeV2isActive() {
  // Read from the app bundle's Info dictionary. A missing key means inactive.
  const auto value = foundation::Bundle::main().objectForInfoDictionaryKey("StoreV2IsActive");
  return value && value->boolValue();
}

}  // namespace tesvane
