/*
 * Loads and presents simulated AdMob rewarded videos. The load takes and logs an outcome at once,
 * and the simulator delivers it later.
 */
#include "platform/admob/RewardedAd.h"

#include "platform/admob/AdSimulator.h"

namespace admob {

void RewardedAd::loadWithAdUnitID(const std::string& unitId, const Request& request,
                                  LoadCompletion completion) {
  const auto outcome = AdSimulator::shared().nextOutcome("admob", "rewarded", unitId, request.extras);
  auto answer = [unitId, outcome, completion = std::move(completion)] {
    if (!completion) return;
    // Each of the three outcomes has its own answer.
    switch (outcome.kind) {
      case AdOutcome::Kind::fill:
        // The script's display time becomes the time the video must play to earn the reward.
        completion(std::shared_ptr<RewardedAd>(new RewardedAd(unitId, outcome.displayTime)), std::nullopt);
        break;
      case AdOutcome::Kind::empty:
        // An empty outcome gives neither an ad nor an error.
        completion(nullptr, std::nullopt);
        break;
      case AdOutcome::Kind::error:
        completion(nullptr, foundation::Error{"com.google.admob", 1, outcome.text});
        break;
    }
  };
  AdSimulator::deliver(outcome, std::move(answer));
}

void RewardedAd::presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc,
                                               std::function<void()> userDidEarnRewardHandler) {
  // The reward handler is the presentation's completion, so it runs only if the video plays
  // through its display time.
  present(vc, "AdMob rewarded video " + adUnitID(), std::move(userDidEarnRewardHandler));
}

}  // namespace admob
