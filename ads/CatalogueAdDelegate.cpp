/*
 * Forwards the interstitial and rewarded facade messages to the catalogue, and hands out one
 * adapter per catalogue.
 */
#include "ads/CatalogueAdDelegate.h"

#include "catalogue/DataParseSingleton.h"

namespace tesvane {

std::shared_ptr<CatalogueAdDelegate> CatalogueAdDelegate::of(
    const std::shared_ptr<DataParseSingleton>& catalogue) {
  if (!catalogue) return nullptr;
  // Stored on the catalogue, so repeated calls return the same adapter; a null catalogue gets
  // none.
  if (!catalogue->adDelegate()) catalogue->setAdDelegate(std::make_shared<CatalogueAdDelegate>(catalogue));
  return catalogue->adDelegate();
}

void CatalogueAdDelegate::receiveAd() {
  // The catalogue is held weakly; after it is destroyed, every forwarded message is dropped
  // silently.
  if (auto catalogue = catalogue_.lock()) catalogue->receiveAd();
}
void CatalogueAdDelegate::willDissapearAd() {
  if (auto catalogue = catalogue_.lock()) catalogue->willDissapearAd();
}
void CatalogueAdDelegate::didDissapearAd() {
  if (auto catalogue = catalogue_.lock()) catalogue->didDissapearAd();
}
void CatalogueAdDelegate::rewardAdReceived() {
  if (auto catalogue = catalogue_.lock()) catalogue->rewardAdReceived();
}
void CatalogueAdDelegate::rewardAdDidClose() {
  if (auto catalogue = catalogue_.lock()) catalogue->rewardAdDidClose();
}
void CatalogueAdDelegate::rewardAdUserSaw() {
  if (auto catalogue = catalogue_.lock()) catalogue->rewardAdUserSaw();
}
void CatalogueAdDelegate::rewardAdDidFailToLoad() {
  if (auto catalogue = catalogue_.lock()) catalogue->rewardAdDidFailToLoad();
}

}  // namespace tesvane
