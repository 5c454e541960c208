/*
 * Gives each location authorization status the lower-camel name used in the prompt log and matched
 * against the answer setting.
 */
#include "platform/tracking/LocationAuthorizationStatus.h"

namespace tracking {

const char* locationAuthorizationStatusName(LocationAuthorizationStatus status) {
  switch (status) {
    case LocationAuthorizationStatus::NotDetermined:
      return "notDetermined";
    case LocationAuthorizationStatus::Restricted:
      return "restricted";
    case LocationAuthorizationStatus::Denied:
      return "denied";
    case LocationAuthorizationStatus::AuthorizedAlways:
      return "authorizedAlways";
    case LocationAuthorizationStatus::AuthorizedWhenInUse:
      return "authorizedWhenInUse";
  }
  // A value outside the enumerators, such as one cast from 7, falls through to here.
  return "unknown";
}

}  // namespace tracking
