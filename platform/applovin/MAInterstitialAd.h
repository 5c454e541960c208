/*
 * Declares a standalone simulated AppLovin interstitial and the listener interface it reports to.
 * Loading stores readiness and the scripted display time. Showing spends readiness and keeps only
 * a weak handle on the controller it presented, which presentedController returns while that
 * screen is alive.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/foundation/Error.h"

namespace admob {
class FullScreenAdViewController;
}

namespace applovin {

// All messages have empty bodies, so listeners override only those they use.
class MAAdDelegate {
 public:
  virtual ~MAAdDelegate() = default;
  virtual void didLoadAd() {}
  virtual void didFailToLoadAdForAdUnitIdentifier(const std::string&, const foundation::Error&) {}
  virtual void didDisplayAd() {}
  virtual void didHideAd() {}
  virtual void didClickAd() {}
  virtual void didFailToDisplayAd(const foundation::Error&) {}
};

// A simulated AppLovin MAX interstitial: loads answer from the simulator's script on main; the ad shows over
// the key window's top controller.
class MAInterstitialAd : public std::enable_shared_from_this<MAInterstitialAd> {
 public:
  explicit MAInterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}
  const std::string& adUnitIdentifier() const { return unitId_; }
  void setDelegate(std::weak_ptr<MAAdDelegate> d) { delegate_ = std::move(d); }
  void loadAd();
  bool isReady() const { return ready_; }
  void showAdForPlacement(const std::string& placement);
  std::shared_ptr<admob::FullScreenAdViewController> presentedController() const {
    return controller_.lock();
  }

 private:
  std::string unitId_;
  std::weak_ptr<MAAdDelegate> delegate_;
  bool ready_ = false;
  // Seconds the shown ad stays up, replaced by each filled load.
  double displayTime_ = 5;
  std::weak_ptr<admob::FullScreenAdViewController> controller_;
};

}  // namespace applovin
