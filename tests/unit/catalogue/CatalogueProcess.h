#pragma once
#include <memory>
#include <string>
#include <vector>

#include "TestCatalogue.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/icloud/UbiquitousKeyValueStore.h"
#include "platform/parse/Config.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/Parse.h"
#include "support/TempHome.h"

namespace testing_support {

// The process the catalogue lives in: a fresh device home, empty defaults and iCloud, application
// version 2.5, en_US, no remote configuration, the Parse client pointed at a server; the catalogue under test
// and the objects of every "ImagesLoadedNotification" posted. Header-only: unit and integration fixtures
// share it.
class CatalogueProcess {
 protected:
  void startProcess(const std::string& applicationId, const std::string& clientKey,
                    const std::string& server) {
    home_ = std::make_unique<TempHome>();
    resetStores();
    foundation::Bundle::main().resetForTesting();
    foundation::Bundle::main().setInfoValue("CFBundleShortVersionString", foundation::Value("2.5"));
    foundation::Locale::setCurrent(foundation::Locale("en_US"));
    firebase::RemoteConfig::remoteConfig().resetForTesting();
    parse::Parse::resetForTesting();
    parse::Config::resetCurrentForTesting();
    parse::Parse::initializeWithConfiguration(applicationId, clientKey, server);
    loadedNotifications.clear();
    loadedObserver_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
        tesvane::kImagesLoadedNotification, foundation::ObjectFilter::any(),
        foundation::NotificationCenter::Queue::Posting,
        [this](const foundation::Notification& n) { loadedNotifications.push_back(n.object.boolValue()); });
  }

  void stopProcess() {
    loadedObserver_.reset();
    dropCatalogue();
    parse::Parse::resetForTesting();
    firebase::RemoteConfig::remoteConfig().resetForTesting();
    foundation::Locale::setCurrent(std::nullopt);
    foundation::Bundle::main().resetForTesting();
    resetStores();
    home_.reset();
  }

  // Creates the catalogue as its first use at launch does.
  std::shared_ptr<TestCatalogue> createCatalogue() {
    catalogue_ = std::make_shared<TestCatalogue>();
    catalogue_->device = device_;
    tesvane::DataParseSingleton::setSharedManagerForTesting(catalogue_);
    catalogue_->init();
    return catalogue_;
  }

  // A new process on the same device home: the catalogue and what the stores cached in memory are gone.
  void restartProcess() {
    foundation::RunLoop::main().runFor(30);
    dropCatalogue();
    resetStores();
    loadedNotifications.clear();
  }

  static std::vector<std::string> ids(const tesvane::WallpaperRecords& records) {
    std::vector<std::string> out;
    for (const auto& record : records) out.push_back(record->objectId());
    return out;
  }
  std::vector<std::string> currentIds() const {
    if (!catalogue_ || !catalogue_->currentWallpappers()) return {};
    return ids(*catalogue_->currentWallpappers());
  }

  // A fake Parse server whose every class the catalogue reads answers no records.
  static std::shared_ptr<parse::FakeServer> installEmptyServer() {
    auto server = parse::FakeServer::install();
    for (const char* cls : {"Category", "WallpaperTitles", "PromoWallpapers", "Wallpaper", "Saves3",
                            "TopNorthAmerica", "TopLatinAmerica", "TopAfrica", "TopMiddleEast", "TopEurope",
                            "TopAsia", "TopPacific", "TopAnother"}) {
      server->answerFind(cls, {});
    }
    return server;
  }

  std::vector<bool> loadedNotifications;
  std::unique_ptr<TempHome> home_;
  std::shared_ptr<TestCatalogue> catalogue_;
  // The screen new catalogues measure their image links for.
  tesvane::DeviceMeasures device_{0, 667, 2};

 private:
  void dropCatalogue() {
    tesvane::DataParseSingleton::setSharedManagerForTesting(nullptr);
    catalogue_.reset();
  }
  static void resetStores() {
    foundation::UserDefaults::resetForTesting();
    icloud::UbiquitousKeyValueStore::resetForTesting();
  }
  foundation::ObserverToken loadedObserver_;
};

}  // namespace testing_support
