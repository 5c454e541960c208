#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/admob/FullScreenAd.h"

namespace admob {

// A simulated AdMob rewarded video. A load may end with neither an ad nor an error (a script's `empty`).
// The reward is earned when the video plays to its end; closing it earlier earns nothing.
class RewardedAd : public FullScreenAd {
 public:
  using LoadCompletion = std::function<void(std::shared_ptr<RewardedAd>, std::optional<foundation::Error>)>;
  static void loadWithAdUnitID(const std::string& unitId, const Request& request, LoadCompletion completion);

  void presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc,
                                     std::function<void()> userDidEarnRewardHandler);

 private:
  using FullScreenAd::FullScreenAd;
};

}  // namespace admob
