/*
 * Implements a standalone simulated AppLovin interstitial. A load takes the simulator's next
 * interstitial outcome and, when delivered, marks the ad ready and tells the delegate. A show
 * spends readiness and presents a full-screen controller whose appear and close tell the delegate
 * of display and hiding.
 */
#include "platform/applovin/MAInterstitialAd.h"

#include "platform/admob/AdSimulator.h"
#include "platform/admob/FullScreenAdViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace applovin {

void MAInterstitialAd::loadAd() {
  const auto outcome = admob::AdSimulator::shared().nextOutcome("applovin", "interstitial", unitId_);
  // A weak handle lets an ad freed before delivery ignore its answer.
  std::weak_ptr<MAInterstitialAd> weak = weak_from_this();
  auto answer = [weak, outcome] {
    auto me = weak.lock();
    if (!me) return;
    auto delegate = me->delegate_.lock();
    if (outcome.kind == admob::AdOutcome::Kind::fill) {
      me->ready_ = true;
      me->displayTime_ = outcome.displayTime;
      if (delegate) delegate->didLoadAd();
    } else if (delegate) {
      delegate->didFailToLoadAdForAdUnitIdentifier(me->unitId_,
                                                   foundation::Error{"applovin", 204, outcome.text});
    }
  };
  admob::AdSimulator::deliver(outcome, std::move(answer));
}

void MAInterstitialAd::showAdForPlacement(const std::string& placement) {
  auto delegate = delegate_.lock();
  auto window = uikit::Application::sharedApplication().keyWindow();
  auto top = window ? window->topPresentedViewController() : nullptr;
  // Both a missing load and a missing top controller are reported with the same not-ready error,
  // code -23.
  if (!ready_ || !top) {
    if (delegate) delegate->didFailToDisplayAd(foundation::Error{"applovin", -23, "The ad is not ready"});
    return;
  }
  ready_ = false;
  auto controller = std::make_shared<admob::FullScreenAdViewController>(
      "MAFullscreenAdViewController", "AppLovin interstitial " + unitId_ + " " + placement, displayTime_);
  controller_ = controller;
  // The callbacks hold the delegate weakly, so a listener released during the ad gets nothing.
  std::weak_ptr<MAAdDelegate> weakDelegate = delegate_;
  controller->setOnAppear([weakDelegate] {
    if (auto d = weakDelegate.lock()) d->didDisplayAd();
  });
  controller->setOnClose([weakDelegate] {
    if (auto d = weakDelegate.lock()) d->didHideAd();
  });
  top->presentViewController(controller, true);
}

}  // namespace applovin
