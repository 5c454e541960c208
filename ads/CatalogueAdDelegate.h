#pragma once
#include <memory>

#include "ads/InterstitialAdDelegate.h"
#include "ads/RewardedAdDelegate.h"

namespace tesvane {

class DataParseSingleton;

// Makes the catalogue the facades' delegate without the catalogue knowing the ads: every call goes on to the
// catalogue's ad hooks of the same name. The catalogue keeps its adapter for as long as it lives.
class CatalogueAdDelegate : public InterstitialAdDelegate, public RewardedAdDelegate {
 public:
  explicit CatalogueAdDelegate(std::weak_ptr<DataParseSingleton> catalogue)
      : catalogue_(std::move(catalogue)) {}

  // The catalogue's adapter, made on first use.
  static std::shared_ptr<CatalogueAdDelegate> of(const std::shared_ptr<DataParseSingleton>& catalogue);

  void receiveAd() override;
  void willDissapearAd() override;
  void didDissapearAd() override;
  void rewardAdReceived() override;
  void rewardAdDidClose() override;
  void rewardAdUserSaw() override;
  void rewardAdDidFailToLoad() override;

 private:
  std::weak_ptr<DataParseSingleton> catalogue_;
};

}  // namespace tesvane
