#pragma once
#include <memory>

#include "app/AlertScreen.h"
#include "platform/onesignal/OneSignal.h"

namespace tesvane {

// The push-permission prompt of the first-run screens.
class NotificationAlertScreen : public AlertScreen,
                                public onesignal::PermissionObserver,
                                public std::enable_shared_from_this<NotificationAlertScreen> {
 public:
  static std::shared_ptr<NotificationAlertScreen> shared();

  // Starts the push service through the delegate's notifications (nothing without them). A permission
  // decided earlier brings no prompt, so the callback runs at once.
  void requestPermission();
  void onOSPermissionChanged(const onesignal::PermissionStateChanges& changes) override;

  // Test hook: a fresh shared instance.
  static void resetForTesting();
};

}  // namespace tesvane
