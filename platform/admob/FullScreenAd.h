#pragma once
#include <functional>
#include <memory>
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
  virtual void adDidRecordClick() {}
  virtual void adWillDismissFullScreenContent() {}
  virtual void adDidDismissFullScreenContent() {}
  virtual void didFailToPresentFullScreenContentWithError(const foundation::Error&) {}
};

// What AdMob's interstitial and rewarded ads share: an ad presents once; presenting it again, or a
// presentation the platform refuses, fails through the delegate. Callbacks go to the weak
// full-screen content delegate, which is locked for the length of each call.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  const std::string& adUnitID() const { return unitId_; }
  void setFullScreenContentDelegate(std::weak_ptr<FullScreenContentDelegate> d) { delegate_ = std::move(d); }
  // The controller on screen while the ad shows (tests, driver).
  std::shared_ptr<FullScreenAdViewController> presentedController() const { return controller_.lock(); }

 protected:
  FullScreenAd(std::string unitId, double displayTime)
      : unitId_(std::move(unitId)), displayTime_(displayTime) {}
  // `onComplete` runs when the ad played to its end, before it closes.
  void present(const std::shared_ptr<uikit::ViewController>& vc, const std::string& description,
               std::function<void()> onComplete);

 private:
  std::string unitId_;
  double displayTime_;
  bool spent_ = false;
  std::weak_ptr<FullScreenContentDelegate> delegate_;
  std::weak_ptr<FullScreenAdViewController> controller_;
};

}  // namespace admob
