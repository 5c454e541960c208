#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/applovin/MAAdDelegate.h"

namespace admob {
class FullScreenAdViewController;
}

namespace applovin {

// What AppLovin MAX's interstitial and rewarded ads share: loads answer from the simulator's script on main;
// a ready ad shows once over the key window's top controller.
class MAFullscreenAd : public std::enable_shared_from_this<MAFullscreenAd> {
 public:
  virtual ~MAFullscreenAd() = default;
  const std::string& adUnitIdentifier() const { return unitId_; }
  void loadAd();
  bool isReady() const { return ready_; }
  void showAdForPlacement(const std::string& placement);
  std::shared_ptr<admob::FullScreenAdViewController> presentedController() const {
    return controller_.lock();
  }

 protected:
  MAFullscreenAd(std::string unitId, std::string format)
      : unitId_(std::move(unitId)), format_(std::move(format)) {}
  virtual std::shared_ptr<MAAdDelegate> adDelegate() const = 0;
  // The rewarded ad tells its delegate of the start and the end of the video.
  virtual void videoStarted() {}
  virtual void videoCompleted() {}

 private:
  std::string unitId_;
  std::string format_;
  bool ready_ = false;
  double displayTime_ = 5;
  std::weak_ptr<admob::FullScreenAdViewController> controller_;
};

// A simulated AppLovin MAX interstitial.
class MAInterstitialAd : public MAFullscreenAd {
 public:
  explicit MAInterstitialAd(std::string unitId) : MAFullscreenAd(std::move(unitId), "interstitial") {}
  void setDelegate(std::weak_ptr<MAAdDelegate> d) { delegate_ = std::move(d); }

 protected:
  std::shared_ptr<MAAdDelegate> adDelegate() const override { return delegate_.lock(); }

 private:
  std::weak_ptr<MAAdDelegate> delegate_;
};

// A simulated AppLovin MAX rewarded ad: one shared object per ad-unit id. The user is rewarded when the video
// plays to its end.
class MARewardedAd : public MAFullscreenAd {
 public:
  static std::shared_ptr<MARewardedAd> sharedWithAdUnitIdentifier(const std::string& unitId);
  void setDelegate(std::weak_ptr<MARewardedAdDelegate> d) { delegate_ = std::move(d); }
  // Test hook: forgets the shared objects.
  static void resetForTesting();

 protected:
  std::shared_ptr<MAAdDelegate> adDelegate() const override { return delegate_.lock(); }
  void videoStarted() override;
  void videoCompleted() override;

 private:
  explicit MARewardedAd(std::string unitId) : MAFullscreenAd(std::move(unitId), "rewarded") {}
  std::weak_ptr<MARewardedAdDelegate> delegate_;
};

}  // namespace applovin
