#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/usernotifications/NotificationRequest.h"

namespace usernotifications {

// The local notification scheduler. Pending and delivered notifications are kept in the container (they
// outlive the process as the system keeps them); a pending one whose fire date has come on the wall clock
// is delivered at the next call (or by `deliverDue`), setting the icon badge to its content's badge.
class UserNotificationCenter {
 public:
  using RequestsHandler = std::function<void(std::vector<NotificationRequest>)>;
  using AddHandler = std::function<void(std::optional<foundation::Error>)>;

  static UserNotificationCenter& currentNotificationCenter();

  void removeAllDeliveredNotifications();
  // The handler runs on a global queue.
  void getPendingNotificationRequestsWithCompletionHandler(RequestsHandler handler);
  void removePendingNotificationRequestsWithIdentifiers(const std::vector<std::string>& identifiers);
  // Replaces a pending request with the same identifier; an interval of 0 or less fails. Handler on a
  // global queue.
  void addNotificationRequest(NotificationRequest request, AddHandler handler = {});

  // Test hooks and driver controls.
  std::vector<ScheduledNotification> pendingNotifications();
  std::vector<ScheduledNotification> deliveredNotifications();
  // Delivers every pending request whose fire date has come; answers how many.
  std::size_t deliverDue();
  std::vector<std::string> log() const;
  void resetForTesting();

 private:
  struct State {
    std::vector<ScheduledNotification> pending;
    std::vector<ScheduledNotification> delivered;
  };
  State load() const;
  void save(const State& state) const;
  std::size_t deliverDueLocked(State& state);

  mutable std::mutex mutex_;
  std::vector<std::string> log_;
};

}  // namespace usernotifications
