/*
 * Location permission states, with raw values as stored in the permission file.
 */
#pragma once

namespace tracking {

enum class LocationAuthorizationStatus {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  AuthorizedAlways = 3,
  AuthorizedWhenInUse = 4,
};

const char* locationAuthorizationStatusName(LocationAuthorizationStatus status);

}  // namespace tracking
