/*
 * Builds the AdMob request shared by every AdMob format and sends the ad-click analytics events.
 * Any network wrapper calls these helpers; they keep no state of their own.
 */
#include "ads/AdSupport.h"

#include "catalogue/BuildSettings.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/Logger.h"
#include "platform/amplitude/Amplitude.h"
#include "platform/foundation/Bundle.h"

namespace tesvane::AdSupport {

admob::Request admobRequest() {
  admob::Request request;
  if (DataParseSingleton::sharedManager()->isNeedShowNonPersonalizedAd()) {
    // The "npa" extra is added only when the catalogue flags non-personalised ads; otherwise the
    // request goes out with no extras.
    request.registerAdNetworkExtras({{"npa", "1"}});
  }
  return request;
}

void logClick(const char* adType) {
  Logger::log(LoggerEvent::ad_click, Logger::Properties{{"ad_type", adType}});
}

void logBannerClick() {
  logClick("banner");
  amplitude::Amplitude::instance().logEvent("click_bottom_banner");
}

}  // namespace tesvane::AdSupport
