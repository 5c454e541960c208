/*
 * Loads and presents simulated AdMob interstitials. The outcome is taken and logged when the load
 * is called, then delivered through the simulator.
 */
#include "platform/admob/InterstitialAd.h"

#include "platform/admob/AdSimulator.h"

namespace admob {

void InterstitialAd::loadWithAdUnitID(const std::string& unitId, const Request& request,
                                      LoadCompletion completion) {
  const auto outcome = AdSimulator::shared().nextOutcome("admob", "interstitial", unitId, request.extras);
  auto answer = [unitId, outcome, completion = std::move(completion)] {
    // The outcome was already used up and logged, even when no one listens.
    if (!completion) return;
    if (outcome.kind == AdOutcome::Kind::fill) {
      completion(std::shared_ptr<InterstitialAd>(new InterstitialAd(unitId, outcome.displayTime)),
                 std::nullopt);
    } else {
      // Any outcome other than fill, an empty one included, ends in an error that carries the
      // outcome's text.
      completion(nullptr, foundation::Error{"com.google.admob", 1, outcome.text});
    }
  };
  AdSimulator::deliver(outcome, std::move(answer));
}

void InterstitialAd::presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc) {
  present(vc, "AdMob interstitial " + adUnitID(), nullptr);
}

}  // namespace admob
