/*
 * Builds simulated native ads and loads them for `AdLoader` through the simulator's
 * "admob"/"native" script, answering the loader's weak delegate.
 */
#include "platform/admob/NativeAd.h"

#include "platform/admob/AdSimulator.h"

namespace admob {

// Every asset is fixed; only the headline changes, for example "Sample app 3" for serial 3.
std::shared_ptr<NativeAd> NativeAd::simulated(int serial) {
  auto ad = std::make_shared<NativeAd>();
  ad->headline = "Sample app " + std::to_string(serial);
  ad->body = "A simulated native ad.";
  ad->callToAction = "Install";
  ad->store = "App Store";
  ad->price = "Free";
  ad->starRating = 4.5;
  ad->icon = uikit::Size{80, 80};
  ad->images = {uikit::Size{1200, 628}};
  return ad;
}

AdLoader::AdLoader(std::string adUnitID, std::weak_ptr<uikit::ViewController> rootViewController,
                   NativeAdOptions options)
    : unitId_(std::move(adUnitID)), root_(std::move(rootViewController)), options_(options) {}

void AdLoader::loadRequest(const Request& request) {
  // A single counter shared by every loader, raised when the request is made. Numbers therefore
  // follow request order even when latencies deliver the answers in another order.
  static int serial = 0;
  const auto outcome = AdSimulator::shared().nextOutcome("admob", "native", unitId_, request.extras);
  // `weak_from_this` is empty unless the loader is owned by a `shared_ptr`, and then the answer is
  // dropped.
  std::weak_ptr<AdLoader> weak = weak_from_this();
  const int number = ++serial;
  AdSimulator::deliver(outcome, [weak, outcome, number] {
    auto me = weak.lock();
    if (!me) return;
    auto delegate = me->delegate_.lock();
    // With no delegate, nothing is reported at all.
    if (!delegate) return;
    if (outcome.kind == AdOutcome::Kind::fill) {
      delegate->adLoaderDidReceiveNativeAd(*me, NativeAd::simulated(number));
    } else if (outcome.kind == AdOutcome::Kind::error) {
      delegate->adLoaderDidFailToReceiveAdWithError(*me,
                                                    foundation::Error{"com.google.admob", 1, outcome.text});
    }
    // Runs after a fill, an error and an empty outcome alike; an empty outcome reports only this.
    delegate->adLoaderDidFinishLoading(*me);
  });
}

}  // namespace admob
