/*
 * Implements the load and show path shared by the simulated AppLovin interstitial and rewarded
 * ads, and the per-unit registry of rewarded ads. A load takes the simulator's next outcome for
 * this format and unit and, when delivered, sets readiness and tells whichever delegate the
 * subclass returns. A show spends readiness and presents a full-screen controller whose callbacks
 * reach the delegate, with the rewarded subclass adding video start, completion and reward.
 */
#include "platform/applovin/MAFullscreenAd.h"

#include <map>
#include <mutex>

#include "platform/admob/AdSimulator.h"
#include "platform/admob/FullScreenAdViewController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace applovin {

namespace {

// Guards the registry below, so concurrent lookups for one unit id get the same object.
std::mutex sharedMutex;
std::map<std::string, std::shared_ptr<MARewardedAd>>& sharedRewarded() {
  static std::map<std::string, std::shared_ptr<MARewardedAd>> ads;
  return ads;
}

}  // namespace

void MAFullscreenAd::loadAd() {
  const auto outcome = admob::AdSimulator::shared().nextOutcome("applovin", format_, unitId_);
  std::weak_ptr<MAFullscreenAd> weak = weak_from_this();
  admob::AdSimulator::deliver(outcome, [weak, outcome] {
    auto me = weak.lock();
    if (!me) return;
    auto delegate = me->adDelegate();
    if (outcome.kind == admob::AdOutcome::Kind::fill) {
      me->ready_ = true;
      // The display time kept here becomes the shown controller's duration.
      me->displayTime_ = outcome.displayTime;
      if (delegate) delegate->didLoadAd();
    } else {
      me->ready_ = false;
      if (delegate) {
        delegate->didFailToLoadAdForAdUnitIdentifier(me->unitId_,
                                                     foundation::Error{"applovin", 204, outcome.text});
      }
    }
  });
}

void MAFullscreenAd::showAdForPlacement(const std::string& placement) {
  auto window = uikit::Application::sharedApplication().keyWindow();
  auto top = window ? window->topPresentedViewController() : nullptr;
  // Every refusal below is reported with code -23, each with its own text.
  auto fail = [this](const std::string& why) {
    if (auto delegate = adDelegate()) delegate->didFailToDisplayAd(foundation::Error{"applovin", -23, why});
  };
  if (!ready_) return fail("The ad is not ready");
  if (!top) return fail("No view controller to show the ad from");
  // Readiness is spent before presenting, so a second show without a new load fails as not ready,
  // even when the platform then refuses the screen.
  ready_ = false;
  auto controller = std::make_shared<admob::FullScreenAdViewController>(
      "MAFullscreenAdViewController", "AppLovin " + format_ + " " + unitId_ + " " + placement, displayTime_);
  std::weak_ptr<MAFullscreenAd> weak = weak_from_this();
  // Builds a callback that forwards one no-argument delegate message through a weak handle, so a
  // freed ad or delegate turns it into nothing.
  auto tell = [weak](void (MAAdDelegate::*message)()) {
    return [weak, message] {
      auto me = weak.lock();
      if (auto d = me ? me->adDelegate() : nullptr) ((*d).*message)();
    };
  };
  controller->setOnAppear([weak, displayed = tell(&MAAdDelegate::didDisplayAd)] {
    displayed();
    if (auto me = weak.lock()) me->videoStarted();
  });
  controller->setOnComplete([weak] {
    if (auto me = weak.lock()) me->videoCompleted();
  });
  controller->setOnClick(tell(&MAAdDelegate::didClickAd));
  controller->setOnClose(tell(&MAAdDelegate::didHideAd));
  // The top screen may be on its way out: the platform decides, and an ad that never came up says so.
  if (!top->presentViewController(controller, true)) return fail("The ad's screen was refused");
  controller_ = controller;
}

std::shared_ptr<MARewardedAd> MARewardedAd::sharedWithAdUnitIdentifier(const std::string& unitId) {
  std::lock_guard lock(sharedMutex);
  auto& ad = sharedRewarded()[unitId];
  // The constructor is private, so make_shared cannot reach it; the first request for a unit id
  // creates the object and later ones return it.
  if (!ad) ad = std::shared_ptr<MARewardedAd>(new MARewardedAd(unitId));
  return ad;
}

void MARewardedAd::resetForTesting() {
  std::lock_guard lock(sharedMutex);
  sharedRewarded().clear();
}

void MARewardedAd::videoStarted() {
  if (auto d = delegate_.lock()) d->didStartRewardedVideo();
}

void MARewardedAd::videoCompleted() {
  auto d = delegate_.lock();
  if (!d) return;
  d->didCompleteRewardedVideo();
  d->didRewardUser();
}

}  // namespace applovin
