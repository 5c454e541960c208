/*
 * Declares the Unity Ads rewarded wrapper, which implements the rewarded input interface and takes
 * the SDK's load and show callbacks itself. It reports through an IRewardedOutput that it does not
 * own.
 */
#pragma once
#include <memory>

#include "ads/IRewardedInput.h"
#include "ads/IRewardedOutput.h"
#include "platform/unityads/UnityAds.h"

namespace tesvane {

// The Unity Ads rewarded wrapper (placement "Rewarded_iOS"); no facade makes one today. A skipped video earns
// nothing.
class UnityRewarded : public IRewardedInput,
                      public unityads::UnityAdsLoadDelegate,
                      public unityads::UnityAdsShowDelegate,
                      public std::enable_shared_from_this<UnityRewarded> {
 public:
  static constexpr const char* kPlacement = "Rewarded_iOS";
  // The number of seconds unityAdsAdFailedToLoad waits on the main queue before it reports the
  // failure.
  static constexpr double kFailureReportDelay = 1;

  explicit UnityRewarded(std::weak_ptr<IRewardedOutput> output) : output_(std::move(output)) {}

  void load() override;
  bool isReady() const override { return ready_; }
  void present(const std::shared_ptr<uikit::ViewController>& vc) override;

  void unityAdsAdLoaded(const std::string& placementId) override;
  void unityAdsAdFailedToLoad(const std::string& placementId, const std::string& message) override;
  void unityAdsShowComplete(const std::string& placementId, unityads::ShowCompletionState state) override;
  void unityAdsShowFailed(const std::string& placementId, const std::string& message) override;
  void unityAdsShowClick(const std::string& placementId) override;

 private:
  std::weak_ptr<IRewardedOutput> output_;
  // True only between a finished load and the next failed load, failed show or completed show.
  bool ready_ = false;
};

}  // namespace tesvane
