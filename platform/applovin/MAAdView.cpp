/*
 * Loads a simulated banner by taking the simulator's next scripted outcome and reporting it to the
 * banner delegate when it is delivered.
 */
#include "platform/applovin/MAAdView.h"

#include "platform/admob/AdSimulator.h"

namespace applovin {

void MAAdView::loadAd() {
  const auto outcome = admob::AdSimulator::shared().nextOutcome("applovin", "banner", unitId_);
  // The weak handle lets a banner freed before delivery drop the answer; hasAd is set even when no
  // delegate is listening.
  std::weak_ptr<MAAdView> weak = self<MAAdView>();
  admob::AdSimulator::deliver(outcome, [weak, outcome] {
    auto me = weak.lock();
    if (!me) return;
    me->hasAd_ = outcome.kind == admob::AdOutcome::Kind::fill;
    auto delegate = me->delegate_.lock();
    if (!delegate) return;
    if (me->hasAd_) {
      delegate->didLoadAd();
    } else {
      delegate->didFailToLoadAdForAdUnitIdentifier(me->unitId_,
                                                   foundation::Error{"applovin", 204, outcome.text});
    }
  });
}

void MAAdView::simulateClick() {
  if (auto delegate = delegate_.lock()) delegate->didClickAd();
}

}  // namespace applovin
