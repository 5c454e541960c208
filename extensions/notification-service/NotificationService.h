#pragma once
#include <optional>

#include "platform/usernotifications/NotificationServiceHost.h"

namespace tesvane {

// Passes every incoming push through the push service's extension calls, then hands the content back.
// The content goes back once per request: the time-limit entry after delivery only tells the push service.
class NotificationService : public usernotifications::NotificationServiceExtension {
 public:
  void didReceiveNotificationRequest(const usernotifications::NotificationRequest& request,
                                     ContentHandler contentHandler) override;
  void serviceExtensionTimeWillExpire() override;

  ContentHandler contentHandler;
  std::optional<usernotifications::NotificationRequest> receivedRequest;
  std::optional<usernotifications::MutableNotificationContent> bestAttemptContent;

 private:
  void deliver();
};

}  // namespace tesvane
