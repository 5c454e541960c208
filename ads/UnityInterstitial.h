/*
 * Declares the Unity Ads interstitial wrapper, which implements the interstitial input interface
 * and receives the SDK's load and show callbacks itself. isReady reports only what the last load
 * or show callback recorded. The output is held weakly, so it may be gone when a callback arrives.
 */
#pragma once
#include <memory>

#include "ads/IInterstitialInput.h"
#include "ads/IInterstitialOutput.h"
#include "platform/unityads/UnityAds.h"

namespace tesvane {

// The Unity Ads interstitial wrapper (placement "Interstitial_iOS"); no facade makes one today.
class UnityInterstitial : public IInterstitialInput,
                          public unityads::UnityAdsLoadDelegate,
                          public unityads::UnityAdsShowDelegate,
                          public std::enable_shared_from_this<UnityInterstitial> {
 public:
  static constexpr const char* kPlacement = "Interstitial_iOS";

  explicit UnityInterstitial(std::weak_ptr<IInterstitialOutput> output) : output_(std::move(output)) {}

  bool isReady() const override { return ready_; }
  void load() override;
  void present(const std::shared_ptr<uikit::ViewController>& vc) override;

  void unityAdsAdLoaded(const std::string& placementId) override;
  void unityAdsAdFailedToLoad(const std::string& placementId, const std::string& message) override;
  void unityAdsShowComplete(const std::string& placementId, unityads::ShowCompletionState state) override;
  void unityAdsShowClick(const std::string& placementId) override;

 private:
  std::weak_ptr<IInterstitialOutput> output_;
  // Starts false. A finished load sets it; a failed load or a completed show clears it.
  bool ready_ = false;
};

}  // namespace tesvane
