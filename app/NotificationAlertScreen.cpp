/*
 * A push-permission prompt held as a lazily created shared instance. Requesting permission enables
 * push through the app's notifications and registers the instance as a OneSignal permission
 * observer. Every permission change then runs the base permission callback. resetForTesting drops
 * the instance, so the next shared() builds a new one.
 */
#include "app/NotificationAlertScreen.h"

#include "app/AppNotifications.h"
#include "platform/foundation/DispatchQueue.h"

namespace tesvane {

namespace {
std::shared_ptr<NotificationAlertScreen>& instance() {
  static std::shared_ptr<NotificationAlertScreen> shared;
  return shared;
}
}  // namespace

std::shared_ptr<NotificationAlertScreen> NotificationAlertScreen::shared() {
  // The instance is made on first use and reused after that.
  if (!instance()) instance() = std::make_shared<NotificationAlertScreen>();
  return instance();
}

void NotificationAlertScreen::resetForTesting() { instance().reset(); }

void NotificationAlertScreen::requestPermission() {
  auto notifications = AppNotifications::current();
  // Without notifications nothing happens: no push, no observer, no callback.
  if (!notifications) return;
  // The status is read before enablePush, so a prompt started by enablePush is not taken for an
  // earlier decision.
  const auto before = onesignal::OneSignal::getDeviceState().notificationPermissionStatus;
  notifications->enablePush();
  // shared_from_this needs shared ownership, which shared() provides.
  onesignal::OneSignal::addPermissionObserver(shared_from_this());
  if (before != onesignal::NotificationPermission::notDetermined) {
    std::weak_ptr<NotificationAlertScreen> weak = weak_from_this();
    foundation::DispatchQueue::main().async([weak] {
      // The weak capture means a dropped instance gets no callback.
      if (auto self = weak.lock()) self->runChangePermissionBlock();
    });
  }
}

void NotificationAlertScreen::onOSPermissionChanged(const onesignal::PermissionStateChanges&) {
  // The new permission value is not checked: every change runs the callback.
  runChangePermissionBlock();
}

}  // namespace tesvane
