#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/admob/FullScreenAd.h"

namespace admob {

// A simulated AdMob interstitial: loads answer from the simulator's script after its latency, on main.
class InterstitialAd : public FullScreenAd {
 public:
  using LoadCompletion =
      std::function<void(std::shared_ptr<InterstitialAd>, std::optional<foundation::Error>)>;
  static void loadWithAdUnitID(const std::string& unitId, const Request& request, LoadCompletion completion);

  // Presents once over `vc`; a second presentation fails through the delegate.
  void presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc);

 private:
  using FullScreenAd::FullScreenAd;
};

}  // namespace admob
