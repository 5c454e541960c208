#pragma once
#include "platform/tracking/LocationAuthorizationStatus.h"

namespace tracking {

class LocationManager;

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  // On the main queue: once after the delegate is set (the current status) and after each answer.
  virtual void locationManagerDidChangeAuthorizationStatus(LocationManager& manager,
                                                           LocationAuthorizationStatus status) = 0;
};

}  // namespace tracking
