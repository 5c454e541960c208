#pragma once
#include <memory>
#include <string>

#include "platform/applovin/MAAdDelegate.h"
#include "platform/uikit/View.h"

namespace applovin {

// A simulated AppLovin MAX banner view: `loadAd` takes one outcome of the simulator's script.
class MAAdView : public uikit::View {
 public:
  explicit MAAdView(std::string unitId) : unitId_(std::move(unitId)) {}
  std::string className() const override { return "MAAdView"; }
  const std::string& adUnitIdentifier() const { return unitId_; }
  void setDelegate(std::weak_ptr<MAAdViewAdDelegate> d) { delegate_ = std::move(d); }
  void loadAd();
  bool hasAd() const { return hasAd_; }
  // Test hook and driver: the user taps the banner.
  void simulateClick();

 private:
  std::string unitId_;
  std::weak_ptr<MAAdViewAdDelegate> delegate_;
  bool hasAd_ = false;
};

}  // namespace applovin
