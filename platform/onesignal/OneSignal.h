#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/usernotifications/NotificationRequest.h"

namespace onesignal {

enum class NotificationPermission { notDetermined = 0, denied, authorized, provisional, ephemeral };
const char* permissionName(NotificationPermission status);
std::optional<NotificationPermission> permissionNamed(const std::string& name);

struct DeviceState {
  NotificationPermission notificationPermissionStatus = NotificationPermission::notDetermined;
};

struct PermissionStateChanges {
  NotificationPermission from = NotificationPermission::notDetermined;
  NotificationPermission to = NotificationPermission::notDetermined;
};

class PermissionObserver {
 public:
  virtual ~PermissionObserver() = default;
  virtual void onOSPermissionChanged(const PermissionStateChanges& changes) = 0;
};

// What an opened push hands the app. Fields of the payload that are missing or of the wrong kind are left
// empty (the payload is outside input).
struct NotificationOpenedResult {
  std::optional<std::string> launchURL;
  foundation::Value::Dictionary additionalData;
  static NotificationOpenedResult fromPayload(const foundation::Value& payload);
};

// The push service client. The permission persists in the container; a prompt while it is undecided waits
// for the driver, a test or the setting "PushPromptAnswer" ("allow" / "deny"). Callbacks run on main.
class OneSignal {
 public:
  using OpenedHandler = std::function<void(const NotificationOpenedResult&)>;

  static void initWithLaunchOptions(const foundation::Value::Dictionary& options);
  static void setAppId(const std::string& appId);
  static DeviceState getDeviceState();
  // The same observer twice counts once; held weakly.
  static void addPermissionObserver(const std::shared_ptr<PermissionObserver>& observer);
  static void promptForPushNotificationsWithUserResponse(std::function<void(bool accepted)> response);
  // A push opened before a handler is set is held and handed to the handler when it comes.
  static void setNotificationOpenedHandler(OpenedHandler handler);
  static void sendTag(const std::string& key, const std::string& value);
  // The notification-service extension's calls. Options under the payload's "custom" > "ext" ("title",
  // "body": strings) change the content in place; options of the wrong kind leave it as it was. Both
  // answer the content they leave.
  static usernotifications::NotificationContent didReceiveNotificationExtensionRequest(
      const usernotifications::NotificationRequest& request, usernotifications::NotificationContent& content);
  static usernotifications::NotificationContent serviceExtensionTimeWillExpireRequest(
      const usernotifications::NotificationRequest& request, usernotifications::NotificationContent& content);

  // Test hooks and driver controls.
  static bool isPromptShowing();
  // Answers the prompt on screen; false without one.
  static bool answerPushPrompt(bool allow);
  // The user changes the permission in Settings: observers hear of it.
  static void changePermissionInSettings(NotificationPermission status);
  // A push arrives while the app runs (recorded); opening it reaches the opened handler.
  static void deliverPush(const foundation::Value& payload);
  static void openPush(const foundation::Value& payload);
  static std::string appId();
  static std::vector<std::pair<std::string, std::string>> tags();
  static std::vector<std::string> log();
  static void resetForTesting();
};

}  // namespace onesignal
