/*
 * Runs the refresh chain: remote configuration fetch, resource preload, then a read of the server
 * configuration that decides between a maintenance alert and a catalogue load. Callbacks capture
 * the object weakly, so a destroyed instance ends the chain. During a maintenance window with
 * nothing cached, an alert counts down once a second and, when the window ends,
 * startUpdateDictionary reads the configuration again. Outside the window a newer catalogue
 * version wipes the cached catalogue before the load.
 */
#include "app/ConfigurationRefresh.h"

#include <cmath>
#include <cstdio>

#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/ResourcePreloader.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Config.h"
#include "platform/uikit/AlertController.h"

namespace tesvane {

namespace {

// One hour in seconds, used as both the minimum fetch interval and the fetch's expiration.
constexpr double kRemoteConfigInterval = 3600;
constexpr const char* kLastDictionaryVersion = "lastDictionaryVersion";

// A window bound: a date, or none (missing or of another kind, which counts as missing).
std::optional<double> dateOf(const parse::Config& config, const char* key) {
  auto value = config.objectForKey(key);
  if (!value || value->isNull()) return std::nullopt;
  // Dates become seconds since 1970 so they compare directly with the current time.
  if (const auto* date = value->ifDate()) return date->timeIntervalSince1970();
  foundation::print(std::string("server config: \"") + key + "\" is not a date; no maintenance window");
  return std::nullopt;
}

void startCatalogueLoad() { DataParseSingleton::sharedManager()->loadWallpappersWithSkip(0); }

// The catalogue version: the whole part of a number. Anything else, text that reads as a number included,
// is 0 and so never drops the cached catalogue.
std::int64_t catalogueVersion(const parse::Config& config) {
  auto value = config.objectForKey("dictionaryVersion");
  if (!value || value->isNull()) return 0;
  if (value->isNumber()) return value->integerValue();
  foundation::print("server config: \"dictionaryVersion\" is not a number; taken as 0");
  return 0;
}

}  // namespace

std::shared_ptr<ConfigurationRefresh> ConfigurationRefresh::make(Presenter presenter) {
  // What is on top of the centre: an in-app browser or the onboarding there must not swallow the alert.
  if (!presenter)
    presenter = [] { return AppShell::visibleViewController(AppShell::centerNavigationController()); };
  return std::shared_ptr<ConfigurationRefresh>(new ConfigurationRefresh(std::move(presenter)));
}

// The run loop keeps a scheduled timer until it is invalidated.
ConfigurationRefresh::~ConfigurationRefresh() { stopCountdown(); }

std::string ConfigurationRefresh::maintenanceMessage(long long seconds) {
  const long long hours = seconds / 3600;
  // Worked: 3725 seconds gives hours 1, minutes 62 - 60 = 2, rest 5, so "01:02:05" replaces the
  // first "%@"; a translation without "%@" shows no countdown.
  const long long minutes = seconds / 60 - hours * 60;
  const long long rest = seconds % 60;
  char left[64];
  std::snprintf(left, sizeof left, "%02lld:%02lld:%02lld", hours, minutes, rest);
  std::string format = foundation::Bundle::main().localizedString(
      "We're doing some server improvements right now. We are waiting for you in %@ minutes. Thank you for "
      "your understanding!");
  const auto at = format.find("%@");
  if (at != std::string::npos) format.replace(at, 2, left);
  return format;
}

void ConfigurationRefresh::updateFirRemoteConfig() {
  auto& remote = firebase::RemoteConfig::remoteConfig();
  remote.setMinimumFetchInterval(kRemoteConfigInterval);
  std::weak_ptr<ConfigurationRefresh> weak = weak_from_this();
  remote.fetchWithExpirationDuration(kRemoteConfigInterval, [weak](firebase::RemoteConfigFetchStatus status,
                                                                   std::optional<foundation::Error> error) {
    // Whatever the fetch status, the preload and the server configuration read still run.
    if (status == firebase::RemoteConfigFetchStatus::Success) {
      firebase::RemoteConfig::remoteConfig().activateWithCompletion();
    } else {
      foundation::print("Config not fetched. Error: " + (error ? error->localizedDescription : "none"));
    }
    ResourcePreloader::shared()->preloadResource();
    if (auto self = weak.lock()) self->startUpdateDictionary();
  });
}

void ConfigurationRefresh::showStoredCatalogue() {
  auto catalogue = DataParseSingleton::sharedManager();
  const auto& stored = catalogue->allWallpapers();
  // With no stored catalogue nothing happens here and the fetches fill the screen later.
  if (!stored || stored->empty()) return;
  catalogue->updateCurrentArray(catalogue->lastCategoryIndexPath(), nullptr);
}

void ConfigurationRefresh::stopCountdown() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void ConfigurationRefresh::startUpdateDictionary() {
  // A rerun, such as a return to the foreground during maintenance, first drops the running
  // countdown and alert so a second alert cannot stack over the first.
  stopCountdown();
  if (alert_) {
    alert_->dismissViewControllerAnimated(false);
    alert_.reset();
  }
  std::weak_ptr<ConfigurationRefresh> weak = weak_from_this();
  parse::Config::getConfigInBackgroundWithBlock(
      [weak](std::shared_ptr<parse::Config> config, std::optional<foundation::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        // A missing configuration, with or without error, still reaches applyConfiguration, which
        // then just loads the catalogue.
        if (!config && error) foundation::print("server config not read: " + error->localizedDescription);
        self->applyConfiguration(config);
      });
}

void ConfigurationRefresh::applyConfiguration(const std::shared_ptr<parse::Config>& config) {
  if (!config) {
    startCatalogueLoad();
    return;
  }
  const auto start = dateOf(*config, "startUpdateTime");
  const auto end = dateOf(*config, "endUpdateTime");
  // Without both bounds there is no window and the catalogue loads normally.
  if (!start || !end) {
    startCatalogueLoad();
    return;
  }
  auto catalogue = DataParseSingleton::sharedManager();
  const double now = foundation::Date::now().timeIntervalSince1970();
  // Both bounds are exclusive: at exactly the start or the end time the window counts as not
  // running.
  if (*start < now && now < *end) {
    const auto& cached = catalogue->allWallpapers();
    if (!cached || cached->empty()) {
      showMaintenanceAlert(*end);
    } else {
      // No server query in the window, but the cached catalogue is shown so the start screen can end.
      catalogue->updateCurrentArray(catalogue->lastCategoryIndexPath(), nullptr);
    }
    return;
  }

  auto& defaults = foundation::UserDefaults::standard();
  const std::int64_t version = catalogueVersion(*config);
  // Example: stored version 3 and server 4 empties the catalogue, removes its three versioned keys
  // and stores 4; server 3 or 0 keeps everything.
  if (defaults.integerForKey(kLastDictionaryVersion) < version) {
    catalogue->setAllWallpapers(std::make_shared<WallpaperRecords>());
    for (const char* format : {"kLastDicDate_%@", "kSaveAll_%@", "lastUpdate_%@"}) {
      defaults.removeObjectForKey(DataParseSingleton::versionedKey(format));
    }
    defaults.setInteger(version, kLastDictionaryVersion);
    defaults.synchronize();
  }
  startCatalogueLoad();
}

void ConfigurationRefresh::showMaintenanceAlert(double endDate) {
  const auto& bundle = foundation::Bundle::main();
  alert_ = uikit::AlertController::alertControllerWithTitle(bundle.localizedString("Maintenance"), "",
                                                            uikit::AlertControllerStyle::alert);
  // The title and the countdown are translated; the button reads "OK" on every device.
  alert_->addAction(uikit::AlertAction::actionWithTitle(kMaintenanceButton,
                                                        uikit::AlertActionStyle::defaultStyle, nullptr));
  if (auto presenter = presenter_ ? presenter_() : nullptr) {
    presenter->presentViewController(alert_, true);
  } else {
    foundation::print("maintenance: no screen to show the alert on");
  }
  std::weak_ptr<ConfigurationRefresh> weak = weak_from_this();
  // The repeating timer holds only the end date and a weak pointer, so it never keeps this object
  // alive; the destructor invalidates it.
  timer_ = foundation::Timer::scheduledTimerWithTimeInterval(1, true, [weak, endDate] {
    if (auto self = weak.lock()) self->tick(endDate);
  });
}

void ConfigurationRefresh::tick(double endDate) {
  const double left = endDate - foundation::Date::now().timeIntervalSince1970();
  // Worked: 5.7 seconds left truncates to 5 and shows "00:00:05"; 0.4 truncates to 0 and takes the
  // short one-shot below; -0.2 also gives 0 but left is not positive, so the configuration is read
  // at once.
  const long long seconds = static_cast<long long>(std::trunc(left));
  if (seconds <= 0) {
    stopCountdown();
    if (left <= 0) {
      startUpdateDictionary();
      return;
    }
    // Less than a second of the window is left: a read now would still fall inside it and start a second
    // alert and countdown. Read once the window has ended.
    std::weak_ptr<ConfigurationRefresh> weak = weak_from_this();
    timer_ = foundation::Timer::scheduledTimerWithTimeInterval(left, false, [weak] {
      if (auto self = weak.lock()) self->startUpdateDictionary();
    });
    return;
  }
  if (alert_) alert_->setMessage(maintenanceMessage(seconds));
}

}  // namespace tesvane
