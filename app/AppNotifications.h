#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Logger.h"
#include "platform/foundation/Value.h"
#include "platform/onesignal/OneSignal.h"

namespace foundation {
class Url;
}

namespace tesvane {

// Local re-engagement notifications, the push service and the push permission as the application delegate
// runs them. The delegate owns one, registers it as `current` and calls the entry points below.
class AppNotifications : public onesignal::PermissionObserver,
                         public std::enable_shared_from_this<AppNotifications> {
 public:
  // Where an opened push's launch URL goes (the deep-link manager).
  using DeepLinkHandler = std::function<void(const foundation::Url&)>;

  static std::shared_ptr<AppNotifications> make();
  // The instance the delegate registered; none while the delegate is of another kind.
  static std::shared_ptr<AppNotifications> current();
  static void setCurrent(std::shared_ptr<AppNotifications> instance);

  // Launch and every return to the foreground.
  void resetAndUpdateLocalNotifications();
  void addLocalNotification(const std::string& body, double delay, const std::string& identifier);

  // At launch: observes the push permission, and starts the push service when the permission was decided
  // earlier or the user accepted the application's own push popup.
  void startPushIfDecided();
  void enablePush();
  void enablePush(const foundation::Value::Dictionary& launchOptions);
  void onOSPermissionChanged(const onesignal::PermissionStateChanges& changes) override;
  // Five seconds after launch: the push permission as analytics user property, when it changed.
  void sentPushEnableStatus();

  const foundation::Value::Dictionary& launchOptionsStore() const { return launchOptionsStore_; }
  void setLaunchOptionsStore(foundation::Value::Dictionary options) {
    launchOptionsStore_ = std::move(options);
  }
  void setDeepLinkHandler(DeepLinkHandler handler) { deepLinkHandler_ = std::move(handler); }
  // Where the wallpaper id of an opened push without a launch URL goes (the delegate's `last`).
  using WallpaperHandler = std::function<void(const std::string& wallpaperId)>;
  void setWallpaperHandler(WallpaperHandler handler) { wallpaperHandler_ = std::move(handler); }

  // The five re-engagement texts before shuffling.
  static std::vector<std::string> localTexts();
  // Uniform permutation in place.
  static void shuffle(std::vector<std::string>& texts);
  // "granted", "not_granted", "unknown", or "" for the other statuses.
  static std::string pushPermissionValue(onesignal::NotificationPermission status);
  // The Logger's reader of the push permission, and its installation (the other readers keep their defaults).
  static Logger::PermissionAnswer pushPermissionAnswer();
  static void installLoggerPermissionSource();

 private:
  AppNotifications() = default;
  void scheduleReengagement();
  void handleOpened(const onesignal::NotificationOpenedResult& result);

  foundation::Value::Dictionary launchOptionsStore_;
  DeepLinkHandler deepLinkHandler_;
  WallpaperHandler wallpaperHandler_;
};

}  // namespace tesvane
