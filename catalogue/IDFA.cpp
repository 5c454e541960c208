#include "catalogue/IDFA.h"

#include "catalogue/Logger.h"
#include "platform/tracking/TrackingManager.h"

namespace tesvane {

void IDFA::request() {
  if (!tracking::TrackingManager::isAvailable()) return;
  // The system prompts only while the answer is open, so the events go out once, with the prompt.
  if (tracking::TrackingManager::trackingAuthorizationStatus() !=
      tracking::TrackingAuthorizationStatus::NotDetermined) {
    return;
  }
  // Another activation while the prompt is still on screen must not report the prompt, nor its one answer,
  // a second time.
  if (tracking::TrackingManager::isPromptShowing()) return;
  Logger::log(LoggerEvent::ad_tracking_popup_shown);
  tracking::TrackingManager::requestTrackingAuthorization(
      [](tracking::TrackingAuthorizationStatus) { Logger::adTrackingPopupPressed(); });
}

}  // namespace tesvane
