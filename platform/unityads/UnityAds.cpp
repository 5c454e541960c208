/*
 * Simulates Unity Ads placements. Load asks the shared ad simulator for an outcome and, on a fill,
 * records the placement's display time in a process-wide map. Show consumes that entry to present
 * a full-screen ad controller, and forwards its appear, click and close callbacks to the show
 * delegate. One mutex guards the map, and it is held only briefly, never while a delegate runs.
 */
#include "platform/unityads/UnityAds.h"

#include <map>
#include <mutex>
#include <optional>

#include "platform/admob/AdSimulator.h"
#include "platform/admob/FullScreenAdViewController.h"

namespace unityads {

namespace {

std::mutex mutex;
// Display time of each loaded placement.
std::map<std::string, double>& loaded() {
  static std::map<std::string, double> placements;
  return placements;
}

std::string formatOf(const std::string& placementId) {
  // rfind at position 0 tests for a prefix: "RewardedX" maps to "rewarded" and "Level1" to
  // "interstitial".
  return placementId.rfind("Rewarded", 0) == 0 ? "rewarded" : "interstitial";
}

}  // namespace

void UnityAds::load(const std::string& placementId, std::weak_ptr<UnityAdsLoadDelegate> delegate) {
  const auto outcome = admob::AdSimulator::shared().nextOutcome("unity", formatOf(placementId), placementId);
  admob::AdSimulator::deliver(outcome, [placementId, outcome, delegate] {
    if (outcome.kind == admob::AdOutcome::Kind::fill) {
      {
        std::lock_guard lock(mutex);
        // Loading a placement that is already loaded overwrites its display time.
        loaded()[placementId] = outcome.displayTime;
      }
      if (auto d = delegate.lock()) d->unityAdsAdLoaded(placementId);
    } else if (auto d = delegate.lock()) {
      // An empty failure text is reported as "No fill".
      d->unityAdsAdFailedToLoad(placementId, outcome.text.empty() ? "No fill" : outcome.text);
    }
  });
}

bool UnityAds::isLoaded(const std::string& placementId) {
  std::lock_guard lock(mutex);
  return loaded().count(placementId) != 0;
}

void UnityAds::show(const std::shared_ptr<uikit::ViewController>& vc, const std::string& placementId,
                    std::weak_ptr<UnityAdsShowDelegate> delegate) {
  std::optional<double> displayTime;
  {
    std::lock_guard lock(mutex);
    auto it = loaded().find(placementId);
    if (it != loaded().end()) displayTime = it->second;
  }
  // Captures by reference, so it is only called before show returns.
  auto fail = [&](const std::string& why) {
    if (auto d = delegate.lock()) d->unityAdsShowFailed(placementId, why);
  };
  if (!displayTime) return fail("Placement not ready");
  if (!vc) return fail("No view controller to show from");
  auto controller = std::make_shared<admob::FullScreenAdViewController>(
      "USRVUnityAdsViewController", "Unity Ads " + placementId, *displayTime);
  std::weak_ptr<admob::FullScreenAdViewController> weakController = controller;
  controller->setOnAppear([placementId, delegate] {
    if (auto d = delegate.lock()) d->unityAdsShowStart(placementId);
  });
  controller->setOnClick([placementId, delegate] {
    if (auto d = delegate.lock()) d->unityAdsShowClick(placementId);
  });
  controller->setOnClose([placementId, delegate, weakController] {
    auto c = weakController.lock();
    // The show counts as completed only if the controller still exists and reports it played to
    // its end; a controller already gone counts as skipped.
    const auto state = c && c->completed() ? ShowCompletionState::completed : ShowCompletionState::skipped;
    if (auto d = delegate.lock()) d->unityAdsShowComplete(placementId, state);
  });
  // A show whose screen the platform refuses never played: it fails, and the placement stays loaded.
  if (!vc->presentViewController(controller, true)) return fail("The ad's screen was refused");
  // The entry is removed only after a successful present, so a loaded placement shows once.
  std::lock_guard lock(mutex);
  loaded().erase(placementId);
}

void UnityAds::resetForTesting() {
  std::lock_guard lock(mutex);
  loaded().clear();
}

}  // namespace unityads
