#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/uikit/ShortcutItem.h"
#include "platform/uikit/UserActivity.h"

namespace uikit {

class Window;

// The app's delegate. The host drives the calls in the device's order: launch, open URL, quick action,
// resign / background / foreground / become active, terminate.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;

  virtual bool didFinishLaunchingWithOptions(const foundation::Value& /*launchOptions*/) { return true; }
  virtual bool openURL(const std::string& /*url*/, const foundation::Value& /*options*/) { return false; }
  virtual bool openURL(const std::string& /*url*/, const std::string& /*sourceApplication*/,
                       const foundation::Value& /*annotation*/) {
    return false;
  }
  virtual bool continueUserActivity(const UserActivity& /*activity*/) { return false; }
  virtual void performActionForShortcutItem(const ShortcutItem& /*item*/,
                                            std::function<void(bool)> completion) {
    if (completion) completion(false);
  }
  virtual void willResignActive() {}
  virtual void didEnterBackground() {}
  virtual void willEnterForeground() {}
  virtual void didBecomeActive() {}
  virtual void willTerminate() {}
  virtual void didReceiveMemoryWarning() {}

  std::shared_ptr<Window> window() const { return window_; }
  void setWindow(const std::shared_ptr<Window>& w) { window_ = w; }

 private:
  std::shared_ptr<Window> window_;
};

}  // namespace uikit
