#include "extensions/notification-service/NotificationService.h"

#include "platform/onesignal/OneSignal.h"

namespace tesvane {

void NotificationService::didReceiveNotificationRequest(const usernotifications::NotificationRequest& request,
                                                        ContentHandler handler) {
  receivedRequest = request;
  contentHandler = std::move(handler);
  bestAttemptContent = usernotifications::mutableCopy(request.content);
  onesignal::OneSignal::didReceiveNotificationExtensionRequest(*receivedRequest, *bestAttemptContent);
  deliver();
}

void NotificationService::serviceExtensionTimeWillExpire() {
  // The system may call this without a request in hand; there is then nothing to deliver.
  if (!receivedRequest || !bestAttemptContent) return;
  onesignal::OneSignal::serviceExtensionTimeWillExpireRequest(*receivedRequest, *bestAttemptContent);
  deliver();
}

void NotificationService::deliver() {
  // Taken out before the call, so a handler that re-enters cannot be called twice for one request.
  ContentHandler handler = std::move(contentHandler);
  contentHandler = nullptr;
  if (handler && bestAttemptContent) handler(*bestAttemptContent);
}

}  // namespace tesvane
