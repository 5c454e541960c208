/*
 * Gives each tracking authorization status its lower-camel name; any value outside the four
 * enumerators yields "unknown".
 */
#include "platform/tracking/TrackingAuthorizationStatus.h"

namespace tracking {

const char* trackingAuthorizationStatusName(TrackingAuthorizationStatus status) {
  switch (status) {
    case TrackingAuthorizationStatus::NotDetermined:
      return "notDetermined";
    case TrackingAuthorizationStatus::Restricted:
      return "restricted";
    case TrackingAuthorizationStatus::Denied:
      return "denied";
    case TrackingAuthorizationStatus::Authorized:
      return "authorized";
  }
  return "unknown";
}

}  // namespace tracking
