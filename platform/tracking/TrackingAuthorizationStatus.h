/*
 * Declares the tracking-permission states and a lookup for their printable names.
 */
#pragma once

namespace tracking {

enum class TrackingAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

const char* trackingAuthorizationStatusName(TrackingAuthorizationStatus status);

}  // namespace tracking
