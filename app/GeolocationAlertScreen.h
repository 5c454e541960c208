#pragma once
#include <memory>

#include "app/AlertScreen.h"
#include "platform/tracking/LocationManager.h"
#include "platform/tracking/LocationManagerDelegate.h"

namespace tesvane {

// The location-permission prompt of the first-run screens.
class GeolocationAlertScreen : public AlertScreen,
                               public tracking::LocationManagerDelegate,
                               public std::enable_shared_from_this<GeolocationAlertScreen> {
 public:
  static std::shared_ptr<GeolocationAlertScreen> make();

  const std::shared_ptr<tracking::LocationManager>& manager() const { return manager_; }
  bool isFirstChange() const { return isFirstChange_; }

  // A permission decided earlier brings no prompt, so the callback runs at once (no answer is logged).
  void requestPermission();
  void locationManagerDidChangeAuthorizationStatus(tracking::LocationManager& manager,
                                                   tracking::LocationAuthorizationStatus status) override;

 private:
  GeolocationAlertScreen() : manager_(tracking::LocationManager::make()) {}
  std::shared_ptr<tracking::LocationManager> manager_;
  bool isFirstChange_ = true;
};

}  // namespace tesvane
