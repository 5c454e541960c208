/*
 * Decides, after each catalogue load, whether to ask the consent question, whether to show the
 * first-run tutorial or onboarding screen, and when the start screen ends. checkConset goes
 * straight to needShowTutorial when an answer is already stored; otherwise it asks the consent
 * service. The service's reply either opens the "GDRP" popup, whose answer goes through
 * consentAnswered, or stores an answer derived from the status and checks again. Every deferred
 * callback holds the flow weakly, so a flow released in the meantime does nothing when the
 * callback fires.
 */
#include "firstrun/FirstRunFlow.h"

#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/ResourcePreloader.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/ViewController.h"
#include "viewkit/UIViewController+BgAnimation.h"

namespace tesvane {

using consent::ConsentInformation;
using consent::ConsentStatus;

namespace {

constexpr const char* kConsentKey = defaultskeys::kConsentGDRP;
constexpr double kStartScreenEndDelay = 1.0;
constexpr double kOnboardingStartScreenEnd = 2.0;

// False for a missing list as well as an empty one; the consent steps move on to the tutorial only
// once the catalogue holds wallpapers.
bool catalogueHasRecords() {
  const auto& all = DataParseSingleton::sharedManager()->allWallpapers();
  return all && !all->empty();
}

// Synchronised at once so the stored answer is written out right away.
void storeConsent(std::int64_t answer) {
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setInteger(answer, kConsentKey);
  defaults.synchronize();
}

}  // namespace

// The constructor is private, so every flow lives in a shared_ptr and weak_from_this in the
// callbacks refers to it.
std::shared_ptr<FirstRunFlow> FirstRunFlow::make(Screen screen) {
  return std::shared_ptr<FirstRunFlow>(new FirstRunFlow(std::move(screen)));
}

// A missing setting counts as off.
bool FirstRunFlow::storeV2isActive() {
  auto setting = foundation::Bundle::main().objectForInfoDictionaryKey("StoreV2IsActive");
  return setting && setting->boolValue();
}

// Keys are read in this order; missing, non-string or empty settings are skipped, so the list may
// be empty.
std::vector<std::string> FirstRunFlow::publisherIdentifiers() {
  std::vector<std::string> ids;
  for (const char* key :
       {"AdmobBannerUnitID", "AdmobInterstitialUnitID", "AdmobRewardUnitID", "AdmobNativeUnitID"}) {
    auto value = foundation::Bundle::main().objectForInfoDictionaryKey(key);
    if (value && value->isString() && !value->string().empty()) ids.push_back(value->string());
  }
  return ids;
}

void FirstRunFlow::showTransparentOverlay() {
  if (auto controller = screen_.controller.lock()) startBgAnimationWithAlpha(controller, 0);
}

void FirstRunFlow::endStartScreen() { DataParseSingleton::sharedManager()->opaqueBackgroundImageView(); }

void FirstRunFlow::checkConset() {
  const std::int64_t answer = foundation::UserDefaults::standard().integerForKey(kConsentKey);
  // Any stored answer, including later (2) and refused (3), skips the service request.
  if (answer != kConsentNone) {
    const double alpha = screen_.startImageAlpha ? screen_.startImageAlpha() : 0;
    // The overlay is shown only on the first entry and while the start image is not fully
    // transparent.
    if (DataParseSingleton::sharedManager()->numberOfEnter() == 1 && alpha != 0) showTransparentOverlay();
    needShowTutorial();
    return;
  }
  std::weak_ptr<FirstRunFlow> weak = weak_from_this();
  ConsentInformation::sharedInstance().requestConsentInfoUpdateForPublisherIdentifiers(
      publisherIdentifiers(), [weak](std::optional<foundation::Error> error) {
        if (auto self = weak.lock()) {
          if (error) foundation::print("consent: status not updated: " + error->localizedDescription);
          self->consentInfoUpdated(error.has_value());
        }
      });
}

// A failed update stops here with nothing stored, so the next checkConset asks the service again.
void FirstRunFlow::consentInfoUpdated(bool failed) {
  if (failed) return;
  auto& service = ConsentInformation::sharedInstance();
  const ConsentStatus status = service.consentStatus();
  const bool inRegion = service.isRequestLocationInEEAOrUnknown();
  // An unknown status inside the region, or from an unknown location, is the only case that asks
  // the user.
  if (status == ConsentStatus::unknown && inRegion) {
    showConsent();
    return;
  }
  // Only a personalised status or a request from outside the region is consent; a non-personalised
  // status the user chose earlier stays a refusal.
  if (status == ConsentStatus::personalized || !inRegion) {
    storeConsent(kConsentAllowed);
    service.setConsentStatus(ConsentStatus::personalized);
  } else {
    storeConsent(kConsentRefused);
  }
  // The stored answer is non-zero now, so this second check goes straight to needShowTutorial.
  if (catalogueHasRecords()) checkConset();
}

void FirstRunFlow::showConsent() {
  std::weak_ptr<FirstRunFlow> weak = weak_from_this();
  DataParseSingleton::sharedManager()->createSplash(
      "GDRP", screen_.controller.lock(), [weak](std::int64_t result, const std::shared_ptr<void>&) {
        if (auto self = weak.lock()) self->consentAnswered(result);
      });
}

void FirstRunFlow::consentAnswered(std::int64_t result) {
  // Only 1 (OK) counts as consent; 0 is stored as 3 because 0 means no answer yet, and 2 (later)
  // is stored as 2.
  const bool allowed = result == 1;
  // No is an answer too: stored apart from "no answer yet", so the next check does not ask again.
  storeConsent(allowed ? kConsentAllowed : result == 0 ? kConsentRefused : result);
  ConsentInformation::sharedInstance().setConsentStatus(allowed ? ConsentStatus::personalized
                                                                : ConsentStatus::nonPersonalized);
  if (screen_.setUnityConsent) {
    screen_.setUnityConsent(allowed);
  } else {
    foundation::print(std::string("consent: gdpr.consent ") + (allowed ? "YES" : "NO") + " not committed");
  }
  // Goes to the tutorial directly rather than through checkConset.
  if (catalogueHasRecords()) needShowTutorial();
}

bool FirstRunFlow::needShowTutorial() {
  auto& defaults = foundation::UserDefaults::standard();
  auto preloader = ResourcePreloader::shared();
  // The first-run branch needs the tutorial flag unset and a run count of exactly 1, and it sets
  // the flag whichever screen it shows, so it runs once.
  if (!defaults.boolForKey(defaultskeys::kShowTutorial) &&
      defaults.integerForKey(defaultskeys::kAppRunCount) == 1) {
    if (storeV2isActive()) {
      onboardingOnScreen_ = true;
      if (preloader->isReady()) {
        startOnboarding();
      } else {
        // Marks the completion block as the onboarding start, so the non-first-run branch below
        // does not register its own block.
        onboardingPending_ = true;
        std::weak_ptr<FirstRunFlow> weak = weak_from_this();
        preloader->setCompletitionBlock([weak] {
          if (auto self = weak.lock()) {
            self->onboardingPending_ = false;
            self->startOnboarding();
          }
        });
        showTransparentOverlay();
      }
    } else if (screen_.showTutorial) {
      screen_.showTutorial();
    } else {
      foundation::print("first run: no tutorial to show");
    }
    defaults.setBool(true, defaultskeys::kShowTutorial);
    defaults.synchronize();
    return true;
  }

  // Not the first run: the start screen ends one second after the preloader is ready, either now
  // or when it finishes.
  if (preloader->isReady()) {
    foundation::DispatchQueue::main().asyncAfter(kStartScreenEndDelay, [] { endStartScreen(); });
  } else if (!onboardingPending_) {
    preloader->setCompletitionBlock(
        [] { foundation::DispatchQueue::main().asyncAfter(kStartScreenEndDelay, [] { endStartScreen(); }); });
    const double alpha = screen_.startImageAlpha ? screen_.startImageAlpha() : 0;
    // The overlay covers the wait only while the start image is fully opaque.
    if (alpha == 1) showTransparentOverlay();
  }
  return false;
}

void FirstRunFlow::startOnboarding() {
  // The delay is in seconds: 3 ends the start screen at once and presents the onboarding 3 seconds
  // later, while 0 or less presents it now.
  const std::int64_t delay = getRemoteConfigValueWithKey("onboarding_start_delay", 0, false);
  if (delay <= 0) {
    presentOnboardingNow();
    return;
  }
  endStartScreen();
  std::weak_ptr<FirstRunFlow> weak = weak_from_this();
  foundation::DispatchQueue::main().asyncAfter(static_cast<double>(delay), [weak] {
    if (auto self = weak.lock()) self->presentOnboardingNow();
  });
}

void FirstRunFlow::presentOnboardingNow() {
  std::weak_ptr<FirstRunFlow> weak = weak_from_this();
  if (screen_.presentOnboarding) {
    screen_.presentOnboarding([weak] {
      // The finish block clears the flag that needShowTutorial set.
      if (auto self = weak.lock()) self->onboardingOnScreen_ = false;
    });
  } else {
    foundation::print("first run: no onboarding screen to present");
  }
  // The start screen ends two seconds later whether or not an onboarding screen was presented.
  foundation::DispatchQueue::main().asyncAfter(kOnboardingStartScreenEnd, [] { endStartScreen(); });
}

void FirstRunFlow::skipPressWithScreen(std::int64_t screen) {
  FirebaseAnalyticsSender::onboarding_completed(screen, false);
  if (screen_.showBottomBanner) screen_.showBottomBanner();
  // Skipping leads on to the consent check, which useAdsAndLimits does not do.
  checkConset();
}

void FirstRunFlow::useAdsAndLimits() {
  FirebaseAnalyticsSender::onboarding_completed(0, false);
  if (screen_.showBottomBanner) screen_.showBottomBanner();
}

}  // namespace tesvane
