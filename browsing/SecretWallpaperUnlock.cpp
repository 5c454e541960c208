/*
 * Presents the ad step that unlocks a secret wallpaper, and starts loading the rewarded video,
 * leaving the callbacks and the unlock itself to the catalogue singleton.
 */
#include "browsing/SecretWallpaperUnlock.h"

#include "ads/InterstitialAd.h"
#include "ads/RewardedAd.h"
#include "browsing/InternetAlertViewController.h"
#include "catalogue/AdPlacementEvent.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/Logger.h"
#include "platform/foundation/DispatchQueue.h"

namespace tesvane {

namespace {

// How long the unavailable-video notice stays up before hideBanner runs.
constexpr double kNoticeSeconds = 5;

}  // namespace

bool presentSecretWallpaperAd(const std::shared_ptr<uikit::ViewController>& host,
                              const SecretUnlockOptions& options) {
  if (!host) return false;
  auto catalogue = DataParseSingleton::sharedManager();
  auto rewarded = RewardedAd::shared();
  auto interstitial = catalogue->interstitial();
  if (rewarded->isReady()) {
    rewarded->presentFromRootViewController(host);
  } else if (interstitial && interstitial->isReady()) {
    // Copied out so the result block captures a bool rather than the caller's options.
    const bool logUnlock = options.logUnlock;
    catalogue->setResultBlock([logUnlock](std::int64_t) {
      if (logUnlock) Logger::log(LoggerEvent::secret_wallpaper_unlock_successfully);
      DataParseSingleton::sharedManager()->showSecretWallaper();
    });
    if (options.interstitialOccasion) interstitial->setType(*options.interstitialOccasion);
    interstitial->presentFromRootViewController(host);
  } else {
    // Only a host of this controller type can show the notice; any other host gets false with
    // nothing on screen.
    auto alert = std::dynamic_pointer_cast<InternetAlertViewController>(host);
    if (!alert) return false;
    alert->changeBannerStatus(kBannerVideoUnavailable);
    foundation::DispatchQueue::main().asyncAfter(kNoticeSeconds, [alert] { alert->hideBanner(); });
    return false;
  }
  // Reached only after one of the two ads was presented.
  FirebaseAnalyticsSender::sendAnalyticsToFirebase(AdPlacementEvent::secret_wallpaper_ad, false);
  return true;
}

void loadSecretWallpaperVideo(std::function<void(bool loaded)> done) {
  auto catalogue = DataParseSingleton::sharedManager();
  // The callback is in place before the load starts: a load that answers at once is still heard.
  catalogue->setRewardLoadingResultBlock(std::move(done));
  catalogue->loadRewardedAd();
}

}  // namespace tesvane
