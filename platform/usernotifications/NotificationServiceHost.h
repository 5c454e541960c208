#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usernotifications/NotificationRequest.h"

namespace usernotifications {

// The content an extension may change before delivery: a copy of the request's, not the request's own.
using MutableNotificationContent = NotificationContent;
inline MutableNotificationContent mutableCopy(const NotificationContent& content) { return content; }

// What the system calls in a notification-service extension.
class NotificationServiceExtension {
 public:
  using ContentHandler = std::function<void(const NotificationContent&)>;
  virtual ~NotificationServiceExtension() = default;
  virtual void didReceiveNotificationRequest(const NotificationRequest& request,
                                             ContentHandler contentHandler) = 0;
  virtual void serviceExtensionTimeWillExpire() = 0;
};

// Builds the request the system hands the extension from a push payload (JSON text). The payload is outside
// input: unreadable text or fields of the wrong kind leave the content's fields empty; the whole payload
// object becomes the content's userInfo.
NotificationRequest requestFromPushPayload(const std::string& text, const std::string& fallbackIdentifier);

// One content as a JSON object (identifier, title, body, badge, userInfo).
std::string deliveredJson(const std::string& identifier, const NotificationContent& content);

// The system's side of a notification-service extension: hands it a request, lets its time limit run out on
// the main run loop when asked, and records every content-handler call. Delivered contents are appended to
// Notifications/delivered.jsonl in the home (one JSON object a line) where the driver and tests read them.
class NotificationServiceHost {
 public:
  struct Delivery {
    std::string identifier;
    NotificationContent content;
  };

  NotificationServiceHost(std::shared_ptr<NotificationServiceExtension> extension,
                          double timeLimitSeconds = 30);
  ~NotificationServiceHost();
  NotificationServiceHost(const NotificationServiceHost&) = delete;
  NotificationServiceHost& operator=(const NotificationServiceHost&) = delete;

  // `expire`: the time limit runs out `timeLimitSeconds` after the request arrives, whatever the extension
  // did by then (the test hook for the time-limit entry).
  void receive(const NotificationRequest& request, bool expire);

  std::vector<Delivery> deliveries() const;
  // True once the extension called a handler again for a request it had already delivered.
  bool faulted() const;
  std::vector<std::string> log() const;
  static std::string deliveredPath();

 private:
  struct Shared;
  std::shared_ptr<NotificationServiceExtension> extension_;
  double timeLimit_;
  std::shared_ptr<Shared> shared_;
  std::uint64_t expiry_ = 0;
};

}  // namespace usernotifications
