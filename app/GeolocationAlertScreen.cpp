/*
 * Asks for when-in-use location permission, sends the answer to analytics and then runs the base
 * class's permission callback. The screen registers itself as the location manager's delegate
 * through a weak pointer, so it must be owned by a shared_ptr. make() with the private constructor
 * makes sure it is.
 */
#include "app/GeolocationAlertScreen.h"

#include "catalogue/FirebaseAnalyticsSender.h"
#include "platform/foundation/DispatchQueue.h"

namespace tesvane {

using tracking::LocationAuthorizationStatus;

std::shared_ptr<GeolocationAlertScreen> GeolocationAlertScreen::make() {
  // The constructor is private, so make_shared cannot reach it.
  return std::shared_ptr<GeolocationAlertScreen>(new GeolocationAlertScreen());
}

void GeolocationAlertScreen::requestPermission() {
  manager_->setDelegate(weak_from_this());
  manager_->requestWhenInUseAuthorization();
  // If the status is already decided, the callback is posted on the main queue.
  if (tracking::LocationManager::authorizationStatus() != LocationAuthorizationStatus::NotDetermined) {
    std::weak_ptr<GeolocationAlertScreen> weak = weak_from_this();
    foundation::DispatchQueue::main().async([weak] {
      // The weak capture means that a screen released before the block runs gets no callback.
      if (auto self = weak.lock()) self->runChangePermissionBlock();
    });
  }
}

void GeolocationAlertScreen::locationManagerDidChangeAuthorizationStatus(tracking::LocationManager&,
                                                                         LocationAuthorizationStatus status) {
  // The first status callback after creation is skipped: it is not logged and it does not run the
  // callback.
  if (isFirstChange_) {
    isFirstChange_ = false;
    return;
  }
  if (status == LocationAuthorizationStatus::Denied) {
    // Denied is logged as 1 and when-in-use as 2. Any other status is not logged, but the callback
    // still runs.
    FirebaseAnalyticsSender::onboarding_geo_permission(1);
  } else if (status == LocationAuthorizationStatus::AuthorizedWhenInUse) {
    FirebaseAnalyticsSender::onboarding_geo_permission(2);
  }
  runChangePermissionBlock();
}

}  // namespace tesvane
