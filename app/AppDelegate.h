#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/AppShell.h"
#include "catalogue/Logger.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/ApplicationDelegate.h"
#include "platform/uikit/ViewDeckController.h"

namespace net {
class PingProbe;
}

namespace tesvane {

class AppNotifications;
class BasicWallpapperViewController;
class ConfigurationRefresh;
class CustomIIViewDeckController;
class CustomNavigationController;

// The application delegate: the launch sequence, the window with its side drawer, the configuration refresh
// and the life-cycle calls. One instance for the process.
class AppDelegate : public uikit::ApplicationDelegate,
                    public AppShell,
                    public uikit::ViewDeckControllerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  // Push permission as the push service reports it.
  enum class PushPermission { notDetermined, denied, authorized, provisional };

  bool didFinishLaunchingWithOptions(const foundation::Value& launchOptions) override;
  void willEnterForeground() override;
  void didBecomeActive() override;
  void didEnterBackground() override;
  // Deep links: kept pending until a home screen can perform them.
  bool openURL(const std::string& url, const foundation::Value& options) override;
  // The older entry point: the social SDK's answer, no deep link.
  bool openURL(const std::string& url, const std::string& sourceApplication,
               const foundation::Value& annotation) override;
  bool continueUserActivity(const uikit::UserActivity& activity) override;
  void performActionForShortcutItem(const uikit::ShortcutItem& item,
                                    std::function<void(bool)> completion) override;

  // Builds (or rebuilds) the window: side menu on the left, the home screen's stack in the centre.
  void loadApp();
  // Remote configuration, preload, server configuration (maintenance window, catalogue version), catalogue
  // load.
  void updateFirRemoteConfig();
  void createDynamicShortcutItems();
  void sendFirstOpenData();
  // Diagnostics no user flow calls: the world top table's period totals on the console.
  void showTops();
  // Probes the host (time-out 1 s, every 0.9 s); the first reply after the second request adds it to the
  // catalogue's servers. A time-out or a failure ends the probe.
  void createPingWithHostName(const std::string& hostName);
  // Push: starts the service with the kept launch options.
  void enablePush() override;
  virtual void enablePush(const foundation::Value& launchOptions);
  // The push service's answer.
  virtual PushPermission pushPermissionStatus() const;
  // Registers the permission observer once however often it is asked.
  void addPushPermissionObserver();
  bool pushPermissionObserverAdded() const { return pushObserverAdded_; }
  void sentPushEnableStatus();

  // AppShell.
  std::shared_ptr<uikit::ViewDeckController> viewDeckController() const override;
  std::shared_ptr<firebase::Trace> startAppTrace() const override;
  std::shared_ptr<uikit::NavigationController> center() const override;
  std::shared_ptr<uikit::ViewController> tabbar() const override { return tabbar_; }

  bool shouldOpenSide(uikit::ViewDeckController& container, uikit::ViewDeckSide side) override;

  const std::shared_ptr<Logger>& logger() const { return logger_; }
  const foundation::Value& launchOptionsStore() const { return launchOptionsStore_; }
  // What opened the application last: the wallpaper id of a push, or the host of a URL ("" without one).
  const std::string& last() const { return last_; }
  void setLast(std::string last) { last_ = std::move(last); }
  const std::shared_ptr<AppNotifications>& notifications() const { return notifications_; }
  const std::shared_ptr<ConfigurationRefresh>& configurationRefresh() const { return refresh_; }
  // Where an opened push's launch URL goes; the deep-link manager fills it.
  using DeepLinkHandler = std::function<void(const foundation::Url&)>;
  std::shared_ptr<uikit::AlertController> alert() const;
  void setAlert(std::shared_ptr<uikit::AlertController> alert);
  const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }

  // The launch steps in the order they ran (the host prints them; tests read them).
  const std::vector<std::string>& launchSteps() const { return launchSteps_; }
  // The home screen at the root of the centre stack.
  std::shared_ptr<BasicWallpapperViewController> homeScreen() const;

  // The side menu's width for this device.
  static double sideMenuWidth();
  static constexpr const char* kLaunchOptionsRemoteNotificationKey =
      "UIApplicationLaunchOptionsRemoteNotificationKey";

 protected:
  // The home screen made for the centre stack.
  virtual std::shared_ptr<BasicWallpapperViewController> makeHomeScreen();

 private:
  void step(const std::string& name) { launchSteps_.push_back(name); }
  void setUpDefaults();
  void configureParse();

  std::shared_ptr<foundation::Timer> timer_;
  std::shared_ptr<Logger> logger_;
  foundation::Value launchOptionsStore_;
  std::shared_ptr<CustomIIViewDeckController> viewDeckController_;
  std::string last_;
  std::shared_ptr<uikit::ViewController> tabbar_;
  std::shared_ptr<CustomNavigationController> center_;
  mutable std::mutex atomicMutex_;
  std::shared_ptr<uikit::AlertController> alert_;
  std::shared_ptr<firebase::Trace> startAppTrace_;
  std::vector<std::string> launchSteps_;
  bool pushObserverAdded_ = false;
  std::shared_ptr<AppNotifications> notifications_;
  std::shared_ptr<ConfigurationRefresh> refresh_;
  DeepLinkHandler deepLinkHandler_;
  std::vector<std::shared_ptr<net::PingProbe>> pings_;
};

}  // namespace tesvane
