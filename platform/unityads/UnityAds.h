#pragma once
#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

namespace unityads {

enum class ShowCompletionState { completed, skipped };

class UnityAdsLoadDelegate {
 public:
  virtual ~UnityAdsLoadDelegate() = default;
  virtual void unityAdsAdLoaded(const std::string& /*placementId*/) {}
  virtual void unityAdsAdFailedToLoad(const std::string& /*placementId*/, const std::string& /*message*/) {}
};

class UnityAdsShowDelegate {
 public:
  virtual ~UnityAdsShowDelegate() = default;
  virtual void unityAdsShowStart(const std::string&) {}
  virtual void unityAdsShowClick(const std::string&) {}
  virtual void unityAdsShowComplete(const std::string&, ShowCompletionState) {}
  virtual void unityAdsShowFailed(const std::string&, const std::string& /*message*/) {}
};

// Simulated Unity Ads placements (network "unity" of the ad simulator; the format is "rewarded" for a
// placement whose name starts with "Rewarded", else "interstitial"). A loaded placement shows once (a show
// whose screen is refused fails and leaves it loaded); a show completes when it played to its end and is
// skipped when it is closed earlier.
class UnityAds {
 public:
  static void load(const std::string& placementId, std::weak_ptr<UnityAdsLoadDelegate> delegate);
  static void show(const std::shared_ptr<uikit::ViewController>& vc, const std::string& placementId,
                   std::weak_ptr<UnityAdsShowDelegate> delegate);
  static bool isLoaded(const std::string& placementId);
  // Test hook: forgets loaded placements.
  static void resetForTesting();
};

}  // namespace unityads
