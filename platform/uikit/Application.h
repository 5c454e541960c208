#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/uikit/ApplicationDelegate.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/ShortcutItem.h"

namespace uikit {

class Window;

enum class ApplicationState { active, inactive, background };
enum class UserInterfaceLayoutDirection { leftToRight, rightToLeft };

// The running application: its delegate, windows, badge, status bar, quick actions and URL opening.
class Application {
 public:
  static Application& sharedApplication();

  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
  std::vector<std::shared_ptr<Window>> windows() const;
  ApplicationState applicationState() const { return state_; }

  long applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(long n) { badge_ = n; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool h) { statusBarHidden_ = h; }
  InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
  UserInterfaceLayoutDirection userInterfaceLayoutDirection() const;
  const std::vector<ShortcutItem>& shortcutItems() const { return shortcutItems_; }
  void setShortcutItems(std::vector<ShortcutItem> items) { shortcutItems_ = std::move(items); }
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }

  // YES for http(s), the Settings URL and the schemes of apps installed in the device profile.
  bool canOpenURL(const std::string& url) const;
  // Recorded; ok = canOpenURL; completion on main.
  void openURL(const std::string& url, const foundation::Value& options = foundation::Value(),
               std::function<void(bool)> completion = nullptr);
  static constexpr const char* openSettingsURLString = "app-settings:";

  // Notification names posted by the life-cycle hooks.
  static constexpr const char* didFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
  static constexpr const char* willResignActiveNotification = "UIApplicationWillResignActiveNotification";
  static constexpr const char* didEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
  static constexpr const char* willEnterForegroundNotification =
      "UIApplicationWillEnterForegroundNotification";
  static constexpr const char* didBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
  static constexpr const char* willTerminateNotification = "UIApplicationWillTerminateNotification";
  static constexpr const char* didReceiveMemoryWarningNotification =
      "UIApplicationDidReceiveMemoryWarningNotification";
  static constexpr const char* didChangeStatusBarOrientationNotification =
      "UIApplicationDidChangeStatusBarOrientationNotification";
  static constexpr const char* launchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
  static constexpr const char* launchOptionsShortcutItemKey = "UIApplicationLaunchOptionsShortcutItemKey";
  static constexpr const char* launchOptionsSourceApplicationKey =
      "UIApplicationLaunchOptionsSourceApplicationKey";

  // Test hooks (the driver's commands).
  // Launch: did-finish-launching, then did-become-active (and its notification).
  bool launch(const foundation::Value& options = foundation::Value());
  // Delivers a URL: from the background it arrives after will-enter-foreground and before did-become-active;
  // on the running app between will-resign-active and did-become-active.
  bool openUrl(const std::string& url, const std::string& sourceApplication = "");
  // The user picks one of the offered shortcut items from the home screen. False (nothing delivered) when no
  // shortcut item has that type; `completion` gets the delegate's answer.
  bool quickAction(const std::string& type, std::function<void(bool)> completion = {});
  // A handed-off activity (a universal link): arrives like a URL.
  bool continueActivity(const UserActivity& activity);
  void background();
  void foreground();
  void terminate();
  void memoryWarning();
  void installApp(const std::string& scheme);
  // What openURL recorded, in order.
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  // Called after openURL left the app (host: run the background sequence when asked to).
  void setLeaveAppHandler(std::function<void(const std::string&)> h) { leaveAppHandler_ = std::move(h); }
  // Forgets delegate, windows and records (tests).
  void resetForTesting();

  // Windows register themselves.
  void registerWindow(const std::shared_ptr<Window>& w);
  void setKeyWindow(const std::shared_ptr<Window>& w);
  void setStatusBarOrientation(InterfaceOrientation o) { statusBarOrientation_ = o; }

 private:
  Application() = default;
  void becomeActive();
  // Something chosen while the app is in the background arrives after will-enter-foreground and before
  // did-become-active; with `resignsWhenActive`, on a running app it arrives between resign-active and
  // become-active.
  bool deliverFromOutside(const std::function<bool()>& deliver, bool resignsWhenActive = false);
  std::shared_ptr<ApplicationDelegate> delegate_;
  std::weak_ptr<Window> keyWindow_;
  std::vector<std::weak_ptr<Window>> windows_;
  ApplicationState state_ = ApplicationState::inactive;
  long badge_ = 0;
  bool statusBarHidden_ = false;
  bool idleTimerDisabled_ = false;
  InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::portrait;
  std::vector<ShortcutItem> shortcutItems_;
  std::vector<std::string> installedSchemes_;
  std::vector<std::string> openedURLs_;
  std::function<void(const std::string&)> leaveAppHandler_;
};

}  // namespace uikit
