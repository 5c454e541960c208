/*
 * Keeps one process-wide rewarded-video facade that holds at most one network wrapper at a time.
 * createRewardAd builds an AdMob wrapper only when none is held and loads it; switchRewardAd
 * replaces whatever is held with an AppLovin wrapper and loads that one. The wrappers report back
 * through the IRewardedOutput methods, which go on to the delegate if it still exists. A close or
 * a load failure then drops the wrapper, so the next createRewardAd starts again from AdMob.
 */
#include "ads/RewardedAd.h"

#include <mutex>

#include "ads/AdmobRewarded.h"
#include "ads/AppLovinRewarded.h"
#include "catalogue/Logger.h"
#include "platform/foundation/Console.h"

namespace tesvane {

namespace {

std::mutex sharedMutex;
std::shared_ptr<RewardedAd>& sharedInstance() {
  static std::shared_ptr<RewardedAd> instance;
  return instance;
}

}  // namespace

std::shared_ptr<RewardedAd> RewardedAd::shared() {
  std::lock_guard lock(sharedMutex);
  auto& instance = sharedInstance();
  // Made lazily under the lock, so concurrent callers get the same facade until
  // resetSharedForTesting clears it.
  if (!instance) instance = std::make_shared<RewardedAd>();
  return instance;
}

void RewardedAd::resetSharedForTesting() {
  std::lock_guard lock(sharedMutex);
  sharedInstance().reset();
}

bool RewardedAd::isReady() const { return rewarded_ && rewarded_->isReady(); }

void RewardedAd::createRewardAd() {
  if (!rewarded_) rewarded_ = std::make_shared<AdmobRewarded>(weak_from_this());
  // Held for the call: a load answered inline may drop the wrapper.
  auto wrapper = rewarded_;
  wrapper->load();
  foundation::print("rewardedAd - create ad");
}

void RewardedAd::presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc) {
  if (auto wrapper = rewarded_) wrapper->present(vc);
}

void RewardedAd::switchRewardAd() {
  rewarded_ = std::make_shared<AppLovinRewarded>(weak_from_this());
  auto wrapper = rewarded_;
  wrapper->load();
  foundation::print("rewardedAd - switch ad");
}

void RewardedAd::rewardAdReceived() {
  if (auto d = delegate()) d->rewardAdReceived();
  foundation::print("rewardedAd - receive ad");
}

void RewardedAd::rewardAdUserSaw() {
  Logger::log(LoggerEvent::secret_wallpaper_unlock_successfully);
  Logger::log(LoggerEvent::close_ad);
  if (auto d = delegate()) d->rewardAdUserSaw();
  foundation::print("rewardedAd - user saw");
}

void RewardedAd::rewardAdDidClose() {
  if (auto d = delegate()) d->rewardAdDidClose();
  // With the wrapper gone, isReady answers false until a new wrapper has loaded.
  rewarded_ = nullptr;
  foundation::print("rewardedAd - didClose");
}

void RewardedAd::rewardAdDidFailToLoad() {
  if (auto d = delegate()) d->rewardAdDidFailToLoad();
  rewarded_ = nullptr;
  foundation::print("rewardedAd - fail to load");
}

}  // namespace tesvane
