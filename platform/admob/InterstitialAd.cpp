#include "platform/admob/InterstitialAd.h"

#include "platform/admob/AdSimulator.h"
#include "platform/admob/FullScreenAdViewController.h"
#include "platform/foundation/DispatchQueue.h"

namespace admob {

void InterstitialAd::loadWithAdUnitID(const std::string& unitId, const Request& request,
                                      LoadCompletion completion) {
  const auto outcome = AdSimulator::shared().nextOutcome("admob", "interstitial", unitId, request.extras);
  auto answer = [unitId, outcome, completion = std::move(completion)] {
    if (!completion) return;
    if (outcome.kind == AdOutcome::Kind::fill) {
      completion(std::shared_ptr<InterstitialAd>(new InterstitialAd(unitId, outcome.displayTime)),
                 std::nullopt);
    } else {
      completion(nullptr, foundation::Error{"com.google.admob", 1, outcome.text});
    }
  };
  AdSimulator::deliver(outcome, std::move(answer));
}

void InterstitialAd::presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc) {
  auto delegate = delegate_.lock();
  if (spent_ || !vc || vc->presentedViewController()) {
    if (delegate) {
      delegate->didFailToPresentFullScreenContentWithError(foundation::Error{
          "com.google.admob", 2, spent_ ? "The ad has already been shown" : "Cannot present"});
    }
    return;
  }
  spent_ = true;
  auto controller = std::make_shared<FullScreenAdViewController>(
      "GADFullScreenAdViewController", "AdMob interstitial " + unitId_, displayTime_);
  controller_ = controller;
  std::weak_ptr<FullScreenContentDelegate> weakDelegate = delegate_;
  controller->setOnAppear([weakDelegate] {
    if (auto d = weakDelegate.lock()) d->adDidRecordImpression();
  });
  controller->setOnWillClose([weakDelegate] {
    if (auto d = weakDelegate.lock()) d->adWillDismissFullScreenContent();
  });
  controller->setOnClose([weakDelegate] {
    if (auto d = weakDelegate.lock()) d->adDidDismissFullScreenContent();
  });
  if (delegate) delegate->adWillPresentFullScreenContent();
  vc->presentViewController(controller, true);
}

}  // namespace admob
