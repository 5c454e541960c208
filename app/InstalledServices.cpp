/*
 * Provides the app's concrete AppServices, whose methods forward to the ad, popup-window and watch
 * facades. installAppServices runs once per process under std::call_once. It fills the
 * interface-file registries, installs one InstalledServices instance and adds an observer that
 * passes the pager's page index to the watch manager. Later calls to installAppServices do
 * nothing.
 */
#include "app/InstalledServices.h"

#include <mutex>

#include "ads/CatalogueAdDelegate.h"
#include "ads/InterstitialAd.h"
#include "ads/RewardedAd.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/AppServices.h"
#include "platform/foundation/NotificationCenter.h"
#include "resources/AdsInterfaceFiles.h"
#include "resources/MenuInterfaceFiles.h"
#include "resources/OnboardingInterfaceFiles.h"
#include "resources/PopupInterfaceFiles.h"
#include "resources/TutorialInterfaceFiles.h"
#include "viewkit/SplashWindow.h"
#include "watch/WatchPhoneManager.h"

namespace tesvane {

namespace {

// Holds no state; each override forwards to its facade.
class InstalledServices final : public AppServices {
 public:
  std::shared_ptr<InterstitialAd> makeInterstitial(
      const std::shared_ptr<DataParseSingleton>& owner) override {
    // Each call makes a new interstitial, sets the owner's delegate on it and starts loading it.
    // The caller keeps the returned ad.
    auto ad = std::make_shared<InterstitialAd>();
    ad->setDelegate(CatalogueAdDelegate::of(owner));
    ad->createInterstitialAd();
    return ad;
  }

  bool isInterstitialReady(const std::shared_ptr<InterstitialAd>& ad) const override {
    // A null ad counts as not ready.
    return ad && ad->isReady();
  }

  void presentStartInterstitial(const std::shared_ptr<InterstitialAd>& ad,
                                const std::shared_ptr<uikit::ViewController>& from) override {
    if (!ad) return;
    // The start ad reports its own occasion, not whichever one a screen set last.
    ad->setType(InterstitialType::start);
    ad->presentFromRootViewController(from);
  }

  void loadRewarded(const std::shared_ptr<DataParseSingleton>& owner) override {
    // The rewarded ad is one shared instance, so each call sets its delegate to this owner and
    // starts creating it again.
    auto rewarded = RewardedAd::shared();
    rewarded->setDelegate(CatalogueAdDelegate::of(owner));
    rewarded->createRewardAd();
  }

  void presentPopup(const std::string& name, const std::shared_ptr<uikit::View>& screen,
                    PopupBlock block) override {
    SplashWindow::presentOver(screen, name, std::move(block));
  }

  void startWatchLink() override { WatchPhoneManager::shared()->start(); }
  void secretWallpaperUnlocked() override { WatchPhoneManager::shared()->unlock(); }
};

}  // namespace

void installAppServices() {
  static std::once_flag once;
  // Callers that arrive at the same time wait until the first call finishes. Once it has run,
  // further calls return at once.
  std::call_once(once, [] {
    // All five registries are filled before the services are installed.
    registerPopupInterfaceFiles();
    registerAdsInterfaceFiles();
    registerOnboardingInterfaceFiles();
    registerTutorialInterfaceFiles();
    registerMenuInterfaceFiles();
    AppServices::install(std::make_shared<InstalledServices>());
    // The process-long observer: the watch manager of the moment (tests replace it) mirrors the pager's page.
    static foundation::ObserverToken pageShown =
        foundation::NotificationCenter::defaultCenter().addObserverForName(
            WallpaperPagerViewController::kPageShownNotification, foundation::ObjectFilter::any(),
            foundation::NotificationCenter::Queue::Posting, [](const foundation::Notification& notification) {
              // Only integer objects are passed on. The watch manager is looked up on each
              // notification, so a replaced manager receives the page index.
              if (notification.object.isInteger())
                WatchPhoneManager::shared()->pageShownOnPhone(notification.object.integerValue());
            });
  });
}

}  // namespace tesvane
