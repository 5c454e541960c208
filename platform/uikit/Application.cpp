/*
 * Drives the one application object through its life cycle, calling the delegate hook first and
 * then posting the matching notification at each step. URL delivery, handed-off activities and
 * quick actions pass through deliverFromOutside, which wraps the delivery in foreground or
 * resign-active transitions and ends in becomeActive. Windows are held weakly and pruned when one
 * registers. canOpenURL decides by scheme, checking fixed schemes, the device profile and apps
 * installed here. openURL records every URL, answers on the main queue and then calls the
 * leave-app handler.
 */
#include "platform/uikit/Application.h"

#include <algorithm>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace uikit {

namespace {
std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos) return "";
  std::string s = url.substr(0, colon);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

void post(const char* name) { foundation::NotificationCenter::defaultCenter().postNotificationName(name); }
}  // namespace

Application& Application::sharedApplication() {
  static Application app;
  return app;
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::shared_ptr<Window>> out;
  for (auto& w : windows_) {
    if (auto s = w.lock()) out.push_back(s);
  }
  return out;
}

void Application::registerWindow(const std::shared_ptr<Window>& w) {
  // Expired entries go first, and a window already present is not added again, so registering
  // twice keeps one entry.
  std::erase_if(windows_, [](const std::weak_ptr<Window>& x) { return x.expired(); });
  for (auto& x : windows_) {
    if (x.lock() == w) return;
  }
  windows_.push_back(w);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& w) {
  registerWindow(w);
  // Held weakly: the key window reads as null once its last owner releases it.
  keyWindow_ = w;
}

UserInterfaceLayoutDirection Application::userInterfaceLayoutDirection() const {
  return Device::currentDevice().profile().rightToLeft ? UserInterfaceLayoutDirection::rightToLeft
                                                       : UserInterfaceLayoutDirection::leftToRight;
}

bool Application::canOpenURL(const std::string& url) const {
  std::string scheme = schemeOf(url);
  if (scheme.empty()) return false;
  if (scheme == "http" || scheme == "https") return true;
  // The Settings URL and any app-settings URL open without an installed app.
  if (url == openSettingsURLString || scheme == "app-settings") return true;
  const auto& profileApps = Device::currentDevice().profile().installedAppSchemes;
  auto has = [&](const std::vector<std::string>& list) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& s) { return schemeOf(s + ":") == scheme; });
  };
  return has(profileApps) || has(installedSchemes_);
}

void Application::openURL(const std::string& url, const foundation::Value&,
                          std::function<void(bool)> completion) {
  // Recorded before the check, so URLs that no app handles still appear in openedURLs.
  openedURLs_.push_back(url);
  bool ok = canOpenURL(url);
  foundation::print("open URL " + url + (ok ? "" : " (no app handles it)"));
  // The completion is queued on main; the leave-app handler is called directly, and only for URLs
  // that can open.
  if (completion) foundation::DispatchQueue::main().async([completion, ok] { completion(ok); });
  if (ok && leaveAppHandler_) leaveAppHandler_(url);
}

void Application::installApp(const std::string& scheme) {
  if (std::find(installedSchemes_.begin(), installedSchemes_.end(), scheme) == installedSchemes_.end()) {
    installedSchemes_.push_back(scheme);
  }
}

void Application::becomeActive() {
  state_ = ApplicationState::active;
  if (delegate_) delegate_->didBecomeActive();
  post(didBecomeActiveNotification);
}

bool Application::launch(const foundation::Value& options) {
  // The delegate's answer, true when there is no delegate, decides whether the launch URL and
  // shortcut are delivered.
  state_ = ApplicationState::inactive;
  bool ok = delegate_ ? delegate_->didFinishLaunchingWithOptions(options) : true;
  post(didFinishLaunchingNotification);
  // The launch URL reaches the delegate before becomeActive, and only when launch answered true.
  if (auto url = options.find(launchOptionsURLKey); url && ok && delegate_) {
    delegate_->openURL(url->string(), options);
  }
  if (auto item = options.find(launchOptionsShortcutItemKey)) {
    // A quick action that launched the app also arrives through the delegate when launch answered YES.
    if (ok && delegate_) {
      // Only the type comes from the launch options; the other text fields are empty and no
      // completion is passed.
      ShortcutItem si{item->string(), "", "", "", foundation::Value()};
      delegate_->performActionForShortcutItem(si, nullptr);
    }
  }
  becomeActive();
  return ok;
}

bool Application::deliverFromOutside(const std::function<bool()>& deliver, bool resignsWhenActive) {
  const bool fromBackground = state_ == ApplicationState::background;
  // A link opened over the running app (the Today view, another app's banner) takes the app through
  // resign-active and back, as a device does.
  const bool fromActive = resignsWhenActive && state_ == ApplicationState::active;
  // From the background, will-enter-foreground and its notification come first, then the state
  // turns inactive before the delivery runs.
  if (fromBackground) {
    if (delegate_) delegate_->willEnterForeground();
    post(willEnterForegroundNotification);
    state_ = ApplicationState::inactive;
  } else if (fromActive) {
    state_ = ApplicationState::inactive;
    if (delegate_) delegate_->willResignActive();
    post(willResignActiveNotification);
  }
  bool handled = deliver();
  // Only a transition made here is undone: an app that was already inactive stays inactive after
  // the delivery.
  if (fromBackground || fromActive) becomeActive();
  return handled;
}

bool Application::openUrl(const std::string& url, const std::string& sourceApplication) {
  return deliverFromOutside(
      [&] {
        if (!delegate_) return false;
        foundation::Value::Dictionary opts;
        // The source key is present only when a source application was given.
        if (!sourceApplication.empty())
          opts["UIApplicationOpenURLOptionsSourceApplicationKey"] = sourceApplication;
        return delegate_->openURL(url, foundation::Value(opts));
      },
      true);
}

bool Application::continueActivity(const UserActivity& activity) {
  return deliverFromOutside([&] { return delegate_ ? delegate_->continueUserActivity(activity) : false; },
                            true);
}

bool Application::quickAction(const std::string& type, std::function<void(bool)> completion) {
  auto offered = std::find_if(shortcutItems_.begin(), shortcutItems_.end(),
                              [&](const ShortcutItem& s) { return s.type == type; });
  // Matches on type, and the first offered item wins; with no match nothing is delivered and the
  // state is untouched.
  if (offered == shortcutItems_.end()) return false;
  ShortcutItem item = *offered;
  // resignsWhenActive stays false, so on a running app the action arrives with no resign or
  // become-active; the delivery's result is ignored.
  deliverFromOutside([&] {
    if (delegate_) {
      delegate_->performActionForShortcutItem(
          item, completion ? std::move(completion) : [](bool) {});
    } else if (completion) {
      completion(false);
    }
    return true;
  });
  return true;
}

void Application::background() {
  // Repeating it in the background does nothing; from active it resigns first, and from inactive
  // it goes straight to background.
  if (state_ == ApplicationState::background) return;
  if (state_ == ApplicationState::active) {
    state_ = ApplicationState::inactive;
    if (delegate_) delegate_->willResignActive();
    post(willResignActiveNotification);
  }
  state_ = ApplicationState::background;
  if (delegate_) delegate_->didEnterBackground();
  post(didEnterBackgroundNotification);
}

void Application::foreground() {
  // Only leaves the background; in any other state nothing happens.
  if (state_ != ApplicationState::background) return;
  state_ = ApplicationState::inactive;
  if (delegate_) delegate_->willEnterForeground();
  post(willEnterForegroundNotification);
  becomeActive();
}

void Application::terminate() {
  // The state is left unchanged.
  if (delegate_) delegate_->willTerminate();
  post(willTerminateNotification);
}

void Application::memoryWarning() {
  if (delegate_) delegate_->didReceiveMemoryWarning();
  post(didReceiveMemoryWarningNotification);
  // windows() yields only live windows; each root view controller is warned after the delegate and
  // the notification.
  for (auto& w : windows()) {
    if (auto root = w->rootViewController()) root->memoryWarning();
  }
}

void Application::resetForTesting() {
  delegate_.reset();
  keyWindow_.reset();
  windows_.clear();
  // The state returns to inactive, as at construction.
  state_ = ApplicationState::inactive;
  badge_ = 0;
  statusBarHidden_ = false;
  idleTimerDisabled_ = false;
  statusBarOrientation_ = InterfaceOrientation::portrait;
  shortcutItems_.clear();
  installedSchemes_.clear();
  openedURLs_.clear();
  leaveAppHandler_ = nullptr;
}

}  // namespace uikit
