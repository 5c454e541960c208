/*
 * Holds the catalogue singleton's ad callbacks and its start-up interstitial logic. Ad objects are
 * made through AppServices, which reports back through receiveAd, the disappear pair and the
 * reward callbacks. Those settle the pending result blocks and write counters to the standard user
 * defaults. checkStartShowInterstitial acts once per entry while tryToShowInterstitialOnEnter_ is
 * set. It alternates start interstitials through the isLastOnEnterWasInterstitial flag and
 * presents after a short delay on the main queue.
 */
#include "catalogue/AppGroupKeys.h"
#include "catalogue/AppServices.h"
#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/HomeScreen.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"

namespace tesvane {

namespace {

// Within this many seconds of the last recorded start, entries alternate between showing and
// skipping. Past it, an entry may show whatever the previous one did.
constexpr double kStartSpacing = 180;
constexpr double kStartPresentationDelay = 0.8;
constexpr const char* kAppGroup = appgroup::kSuite;

// True when a view tagged kPopupTag is found through any direct subview of the screen. A null
// screen counts as having no popup.
bool showsPopup(const std::shared_ptr<uikit::ViewController>& screen) {
  if (!screen) return false;
  for (const auto& subview : screen->view()->subviews()) {
    if (subview->viewWithTag(kPopupTag)) return true;
  }
  return false;
}

}  // namespace

void DataParseSingleton::loadIntersititalAd() {
  interstitial_ = AppServices::current()->makeInterstitial(shared_from_this());
}

void DataParseSingleton::receiveAd() {
  foundation::print("ad received");
  // While an update is needed, the start check is skipped and the enter flag stays set, so an ad
  // received later can still try.
  if (needsUpdate()) return;
  checkStartShowInterstitial();
  tryToShowInterstitialOnEnter_ = false;
}

void DataParseSingleton::willDissapearAd() { opaqueBackgroundImageView(); }

// The block is cleared before it is called, so code run by the block never finds it still pending.
void DataParseSingleton::didDissapearAd() {
  if (auto block = resultBlock()) {
    // The interstitial stood in for a rewarded video.
    rewardIsAvailable_ = false;
    setResultBlock(nullptr);
    block(0);
  }
  FirebaseAnalyticsSender::sendAnalyticsToFirebase(AdPlacementEvent::last_used, true);
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setInteger(3, defaultskeys::kUserSaves);
  defaults.setInteger(34, defaultskeys::kUserReloads);
  defaults.synchronize();
}

void DataParseSingleton::checkStartShowInterstitial() {
  // A suppressed close also ends this entry's attempt.
  if (disableNextInterstitialClose()) {
    tryToShowInterstitialOnEnter_ = false;
    return;
  }
  if (!tryToShowInterstitialOnEnter_) return;
  auto& defaults = foundation::UserDefaults::standard();
  // A one-shot skip: the flag is cleared, so only the next start is skipped.
  if (defaults.boolForKey(defaultskeys::kDisableNextAdOnStart)) {
    defaults.setBool(false, defaultskeys::kDisableNextAdOnStart);
    defaults.synchronize();
    return;
  }
  const auto now = foundation::Date::now();
  const auto last = defaults.dateForKey(defaultskeys::kInterstitialOnStart);
  // With no stored date the gap counts as 181 seconds, so the first start records now and is not
  // held back by the spacing.
  const double sinceLast = last ? now.timeIntervalSinceDate(*last) : kStartSpacing + 1;
  if (sinceLast > kStartSpacing) {
    defaults.setObject(now, defaultskeys::kInterstitialOnStart);
    defaults.synchronize();
  }

  tryToShowInterstitialOnEnter_ = false;
  if (showsPopup(AppShell::firstCenterViewController())) return;
  // On the first run, with at most one entry so far, no ad is shown. The alternation is reset to
  // false, so the following entry goes on to show.
  if (defaults.integerForKey(defaultskeys::kAppRunCount) == 1 && numberOfEnter() <= 1) {
    setIsLastOnEnterWasInterstitial(false);
    return;
  }
  // The flag flips on each entry that gets this far. Example, within 180 seconds: previous true
  // sets the flag false and skips; the next entry sees false, sets true and shows.
  const bool previous = isLastOnEnterWasInterstitial();
  setIsLastOnEnterWasInterstitial(!previous);
  if (sinceLast <= kStartSpacing && previous) return;

  foundation::print("---- video open");
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  // Captured weakly, so a released singleton drops the delayed presentation.
  foundation::DispatchQueue::main().asyncAfter(kStartPresentationDelay, [weak] {
    auto self = weak.lock();
    if (!self || !self->interstitial_) return;
    auto services = AppServices::current();
    // The screen may have changed during the delay: an ad over a popup, or one already spent, is not shown.
    if (!services->isInterstitialReady(self->interstitial_) ||
        showsPopup(AppShell::firstCenterViewController())) {
      foundation::print("start interstitial dropped: no ad ready or a popup is up");
      return;
    }
    auto shell = AppShell::current();
    auto container = shell ? shell->viewDeckController() : nullptr;
    if (auto center = container ? container->centerController() : nullptr) {
      services->presentStartInterstitial(self->interstitial_, center);
    }
  });
  if (defaults.integerForKey(defaultskeys::kUserSaves) == 1) defaults.setInteger(2, defaultskeys::kUserSaves);
  FirebaseAnalyticsSender::sendAnalyticsToFirebase(AdPlacementEvent::open_app_ad, false);
  // Stores the instant adsDisabledBetweenChangeCategory() seconds from now under this key.
  defaults.setObject(foundation::Date(foundation::Date::now().timeIntervalSince1970() +
                                      static_cast<double>(adsDisabledBetweenChangeCategory())),
                     "interstitialNinetySeconds");
  defaults.synchronize();
  // Showing leaves the flag true, even after a long gap where the flip had set it false, so a
  // close next entry skips.
  setIsLastOnEnterWasInterstitial(true);
}

// Marks the last secret wallpaper as shown, reloads every HomeScreen in the centre stack and adds
// the id to the app-group list, then reports the unlock.
void DataParseSingleton::showSecretWallaper() {
  auto secret = lastSecretWallpaper();
  if (!secret) return;
  const std::string id = secret->objectId();
  addShowedWallpaper(id);
  if (auto navigation = AppShell::centerNavigationController()) {
    for (const auto& controller : navigation->viewControllers()) {
      if (auto screen = std::dynamic_pointer_cast<HomeScreen>(controller)) screen->reloadWallpaperList();
    }
  }
  if (auto group = foundation::UserDefaults::suite(kAppGroup)) {
    auto unlocked = group->arrayForKey(appgroup::kShowedRewardArray).value_or(foundation::Value::Array{});
    bool present = false;
    // An id already in the list is not added again. Entries that are not text stay as they are.
    for (const auto& value : unlocked) present = present || (value.isString() && value.string() == id);
    if (!present) unlocked.emplace_back(id);
    group->setObject(foundation::Value(std::move(unlocked)), appgroup::kShowedRewardArray);
    group->synchronize();
  }
  AppServices::current()->secretWallpaperUnlocked();
}

void DataParseSingleton::loadRewardedAd() { AppServices::current()->loadRewarded(shared_from_this()); }

// The loading block is cleared before it is called, so it answers at most once per load.
void DataParseSingleton::rewardAdReceived() {
  if (auto block = rewardLoadingResultBlock()) {
    setRewardLoadingResultBlock(nullptr);
    block(true);
  }
  foundation::print("Reward based video ad is received.");
}

void DataParseSingleton::rewardAdDidFailToLoad() {
  foundation::print("Reward based video ad failed to load.");
  if (auto block = rewardLoadingResultBlock()) {
    setRewardLoadingResultBlock(nullptr);
    block(false);
  }
  FirebaseAnalyticsSender::ads_reward_failed(1);
}

void DataParseSingleton::rewardAdUserSaw() {
  foundation::print("reward!!!");
  auto& defaults = foundation::UserDefaults::standard();
  const auto saves = defaults.integerForKey(defaultskeys::kUserNewSaves);
  // Only positive counts that are 2 modulo 3 step down by one: 5 becomes 4, while 0 and negative
  // counts stay.
  if (saves > 0 && saves % 3 == 2) {
    defaults.setInteger(saves - 1, defaultskeys::kUserNewSaves);
    defaults.synchronize();
  }
  FirebaseAnalyticsSender::sendAnalyticsToFirebase(AdPlacementEvent::last_used, true);
  // With no waiting block, the reward unlocks the secret wallpaper at once. With one, the reward
  // is noted and the block runs when the ad closes.
  if (!resultBlock()) {
    showSecretWallaper();
  } else {
    rewardIsAvailable_ = true;
  }
}

void DataParseSingleton::rewardAdDidClose() {
  foundation::print("Reward based video ad is closed.");
  auto block = resultBlock();
  setResultBlock(nullptr);
  // The block is dropped either way. It is called with 0 only when a reward was earned, so closing
  // early answers nothing.
  if (block && rewardIsAvailable_) {
    rewardIsAvailable_ = false;
    block(0);
  }
}

bool DataParseSingleton::isNeedShowNonPersonalizedAd() const {
  // Without a consent status client the request's location is unknown: personalised only with consent.
  return foundation::UserDefaults::standard().integerForKey(defaultskeys::kConsentGDRP) != 1;
}

}  // namespace tesvane
