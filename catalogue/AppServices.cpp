/*
 * Keeps one process-wide AppServices behind a mutex, starting as the do-nothing base class, and
 * gives that base's defaults: no interstitial, never ready, silent loads and presents, and a
 * console line for popups.
 */
#include "catalogue/AppServices.h"

#include <mutex>

#include "platform/foundation/Console.h"

namespace tesvane {

namespace {

std::mutex& servicesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<AppServices>& installed() {
  static std::shared_ptr<AppServices> services = std::make_shared<AppServices>();
  return services;
}

}  // namespace

// The pointer is copied out under the lock, so a caller keeps its services alive even if install
// swaps them meanwhile.
std::shared_ptr<AppServices> AppServices::current() {
  std::lock_guard lock(servicesMutex());
  return installed();
}

void AppServices::install(std::shared_ptr<AppServices> services) {
  std::lock_guard lock(servicesMutex());
  // Installing null puts back a fresh do-nothing instance, so current() never returns null.
  installed() = services ? std::move(services) : std::make_shared<AppServices>();
}

std::shared_ptr<InterstitialAd> AppServices::makeInterstitial(const std::shared_ptr<DataParseSingleton>&) {
  return nullptr;
}

bool AppServices::isInterstitialReady(const std::shared_ptr<InterstitialAd>&) const { return false; }

void AppServices::presentStartInterstitial(const std::shared_ptr<InterstitialAd>&,
                                           const std::shared_ptr<uikit::ViewController>&) {}

void AppServices::loadRewarded(const std::shared_ptr<DataParseSingleton>&) {}

void AppServices::presentPopup(const std::string& name, const std::shared_ptr<uikit::View>&, PopupBlock) {
  foundation::print("popup " + name + " not shown: no popup window in this process");
}

void AppServices::startWatchLink() {}

void AppServices::secretWallpaperUnlocked() {}

}  // namespace tesvane
