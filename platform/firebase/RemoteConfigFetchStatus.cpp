/*
 * Maps each fetch status to a lower-camel name for logs and records; a value outside the four
 * enumerators, such as one made by a cast, reads as "unknown".
 */
#include "platform/firebase/RemoteConfigFetchStatus.h"

namespace firebase {

const char* remoteConfigFetchStatusName(RemoteConfigFetchStatus status) {
  switch (status) {
    case RemoteConfigFetchStatus::NoFetchYet:
      return "noFetchYet";
    case RemoteConfigFetchStatus::Success:
      return "success";
    case RemoteConfigFetchStatus::Failure:
      return "failure";
    case RemoteConfigFetchStatus::Throttled:
      return "throttled";
  }
  return "unknown";
}

}  // namespace firebase
