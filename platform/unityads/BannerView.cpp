/*
 * Loads a simulated banner by asking the shared ad simulator for an outcome under network "unity"
 * and format "banner", then tells the delegate of a fill or an error when the simulator delivers
 * it.
 */
#include "platform/unityads/BannerView.h"

#include "platform/admob/AdSimulator.h"

namespace unityads {

BannerView::BannerView(std::string placementId, uikit::Size size)
    : uikit::View(uikit::Rect{0, 0, size.width, size.height}), placementId_(std::move(placementId)) {}

void BannerView::load() {
  const auto outcome = admob::AdSimulator::shared().nextOutcome("unity", "banner", placementId_);
  // A weak reference, so a banner destroyed before delivery gets no callback.
  std::weak_ptr<BannerView> weak = self<BannerView>();
  admob::AdSimulator::deliver(outcome, [weak, outcome] {
    auto me = weak.lock();
    auto delegate = me ? me->delegate_.lock() : nullptr;
    if (!delegate) return;
    if (outcome.kind == admob::AdOutcome::Kind::fill) {
      delegate->bannerViewDidLoad(*me);
    } else {
      delegate->bannerViewDidError(*me, outcome.text);
    }
  });
}

void BannerView::simulateLeaveApplication() {
  if (auto delegate = delegate_.lock()) delegate->bannerViewDidLeaveApplication(*this);
}

}  // namespace unityads
