#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/ViewController.h"

namespace admob {

class FullScreenAdViewController;

// An ad request: network extras (such as {"npa": "1"}) go into the request log.
struct Request {
  foundation::Value::Dictionary extras;
  void registerAdNetworkExtras(const foundation::Value::Dictionary& e) {
    for (const auto& [k, v] : e) extras[k] = v;
  }
};

class FullScreenContentDelegate {
 public:
  virtual ~FullScreenContentDelegate() = default;
  virtual void adWillPresentFullScreenContent() {}
  virtual void adDidRecordImpression() {}
  virtual void adWillDismissFullScreenContent() {}
  virtual void adDidDismissFullScreenContent() {}
  virtual void didFailToPresentFullScreenContentWithError(const foundation::Error&) {}
};

// A simulated AdMob interstitial: loads answer from the simulator's script after its latency, on main.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  using LoadCompletion =
      std::function<void(std::shared_ptr<InterstitialAd>, std::optional<foundation::Error>)>;
  static void loadWithAdUnitID(const std::string& unitId, const Request& request, LoadCompletion completion);

  const std::string& adUnitID() const { return unitId_; }
  void setFullScreenContentDelegate(std::weak_ptr<FullScreenContentDelegate> d) { delegate_ = std::move(d); }
  // Presents once over `vc`; a second presentation fails through the delegate.
  void presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc);
  // The controller on screen while the ad shows (tests, driver).
  std::shared_ptr<FullScreenAdViewController> presentedController() const { return controller_.lock(); }

 private:
  InterstitialAd(std::string unitId, double displayTime)
      : unitId_(std::move(unitId)), displayTime_(displayTime) {}
  std::string unitId_;
  double displayTime_;
  bool spent_ = false;
  std::weak_ptr<FullScreenContentDelegate> delegate_;
  std::weak_ptr<FullScreenAdViewController> controller_;
};

}  // namespace admob
