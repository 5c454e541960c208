/*
 * Loads a simulated AdMob banner. Each request takes the next "admob"/"banner" outcome for the
 * view's unit id, and the simulator delivers it later; the answer sets `hasAd` and tells the weak
 * delegate.
 */
#include "platform/admob/BannerView.h"

#include "platform/admob/AdSimulator.h"

namespace admob {

BannerView::BannerView(const uikit::Rect& frame) : uikit::View(frame) {}

void BannerView::loadRequest(const Request& request) {
  ++loads_;
  const auto outcome = AdSimulator::shared().nextOutcome("admob", "banner", unitId_, request.extras);
  // Held weakly, so a banner freed before its answer arrives gets nothing.
  std::weak_ptr<BannerView> weak = self<BannerView>();
  AdSimulator::deliver(outcome, [weak, outcome] {
    auto me = weak.lock();
    if (!me) return;
    auto delegate = me->delegate_.lock();
    if (outcome.kind == AdOutcome::Kind::fill) {
      me->hasAd_ = true;
      if (delegate) delegate->bannerViewDidReceiveAd(*me);
    } else {
      // A failed or empty load clears the ad shown before.
      me->hasAd_ = false;
      if (delegate) {
        // An empty outcome is reported as an error, "No ad to show", instead of using the script's
        // text.
        delegate->bannerViewDidFailToReceiveAdWithError(
            *me, foundation::Error{"com.google.admob", 1,
                                   outcome.kind == AdOutcome::Kind::empty ? "No ad to show" : outcome.text});
      }
    }
  });
}

void BannerView::simulateSizeChange(double height) {
  if (auto delegate = delegate_.lock()) delegate->bannerViewWillChangeAdSizeTo(*this, height);
}

}  // namespace admob
