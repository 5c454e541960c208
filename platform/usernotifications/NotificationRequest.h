#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace usernotifications {

struct NotificationContent {
  std::string title;
  std::string body;
  bool defaultSound = false;
  // The icon badge the delivery sets; none leaves it alone.
  std::optional<long> badge;
  foundation::Value::Dictionary userInfo;
};

struct TimeIntervalNotificationTrigger {
  double timeInterval = 0;
  bool repeats = false;
};

struct NotificationRequest {
  std::string identifier;
  NotificationContent content;
  TimeIntervalNotificationTrigger trigger;
};

// A request as the centre keeps it: pending until `fireDate` (wall clock), then delivered.
struct ScheduledNotification {
  NotificationRequest request;
  double fireDate = 0;
};

}  // namespace usernotifications
