/*
 * Gives each authorization status its name, spelled as the enumerator.
 */
#include "platform/photos/AuthorizationStatus.h"

namespace photos {

const char* authorizationStatusName(AuthorizationStatus status) {
  switch (status) {
    case AuthorizationStatus::notDetermined:
      return "notDetermined";
    case AuthorizationStatus::restricted:
      return "restricted";
    case AuthorizationStatus::denied:
      return "denied";
    case AuthorizationStatus::authorized:
      return "authorized";
    case AuthorizationStatus::limited:
      return "limited";
  }
  // A value outside the five enumerators falls back to the name notDetermined.
  return "notDetermined";
}

}  // namespace photos
