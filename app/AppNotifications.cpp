/*
 * Schedules the local reminders that bring a user back, starts the push service and reports the
 * push permission, all on one instance the delegate makes through make and registers with
 * setCurrent. resetAndUpdateLocalNotifications clears delivered notifications and the pending day*
 * reminders, then a minute later schedules fresh ones with shuffled texts. startPushIfDecided and
 * enablePush hand the kept launch options to the push service, register this object as permission
 * observer and send opened pushes to the deep-link or wallpaper handler. Permission values go to
 * analytics, and to the Logger through a static reader.
 */
#include "app/AppNotifications.h"

#include <mutex>

#include "catalogue/DefaultsKeys.h"
#include "catalogue/FirUserPropertiesConstants.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/usernotifications/UserNotificationCenter.h"

namespace tesvane {

using onesignal::NotificationPermission;

namespace {

// Seconds between asking for the old reminders to be cleared and scheduling the new ones.
constexpr double kRescheduleDelay = 60;
// The build setting holding the push service's app id.
constexpr const char* kPushAppIdSetting = "OneSignalAppID";

// Function-local statics, each built on first use; the mutex serialises every read and write of
// the registered instance.
std::mutex& currentMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<AppNotifications>& currentInstance() {
  static std::shared_ptr<AppNotifications> instance;
  return instance;
}

// rfind starting at position 0 can only match there, so "day14" starts with "day" while "2" does
// not.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// The constructor is private, so make_shared cannot reach it; the object must live in a shared_ptr
// because its methods call shared_from_this and weak_from_this.
std::shared_ptr<AppNotifications> AppNotifications::make() {
  return std::shared_ptr<AppNotifications>(new AppNotifications());
}

std::shared_ptr<AppNotifications> AppNotifications::current() {
  std::lock_guard lock(currentMutex());
  return currentInstance();
}

void AppNotifications::setCurrent(std::shared_ptr<AppNotifications> instance) {
  std::lock_guard lock(currentMutex());
  currentInstance() = std::move(instance);
}

std::vector<std::string> AppNotifications::localTexts() {
  const auto& bundle = foundation::Bundle::main();
  return {bundle.localizedString("local.24hours", "New wallpapers are waiting for you!"),
          bundle.localizedString("local.3days", "Fresh wallpapers arrived. Take a look!"),
          bundle.localizedString("local.7days", "A week of new wallpapers is waiting for you."),
          bundle.localizedString("local.14days", "We miss you! Dozens of new wallpapers are here."),
          bundle.localizedString("local.30days", "So many new wallpapers since your last visit!")};
}

// Index i swaps with i plus a draw bounded by texts.size() - i, the count still unplaced, so each
// pick comes from position i to the end; an empty vector is left as it is.
void AppNotifications::shuffle(std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::size_t j = i + static_cast<std::size_t>(foundation::Random::uniform(texts.size() - i));
    std::swap(texts[i], texts[j]);
  }
}

void AppNotifications::resetAndUpdateLocalNotifications() {
  auto& center = usernotifications::UserNotificationCenter::currentNotificationCenter();
  center.removeAllDeliveredNotifications();
  // Only pending requests whose identifier starts with "day" are removed, so the one-time
  // three-day reminder "2" survives; the removal runs in the completion, after this method has
  // returned.
  center.getPendingNotificationRequestsWithCompletionHandler(
      [](std::vector<usernotifications::NotificationRequest> requests) {
        std::vector<std::string> stale;
        for (const auto& request : requests) {
          if (startsWith(request.identifier, "day")) stale.push_back(request.identifier);
        }
        if (!stale.empty()) {
          usernotifications::UserNotificationCenter::currentNotificationCenter()
              .removePendingNotificationRequestsWithIdentifiers(stale);
        }
      });
  std::weak_ptr<AppNotifications> weak = weak_from_this();
  // The weak capture lets the object die within the minute, in which case no reminders are
  // scheduled.
  foundation::DispatchQueue::main().asyncAfter(kRescheduleDelay, [weak] {
    if (auto self = weak.lock()) self->scheduleReengagement();
  });
}

void AppNotifications::scheduleReengagement() {
  auto texts = localTexts();
  shuffle(texts);
  auto& defaults = foundation::UserDefaults::standard();
  // The three-day reminder is added on the first run only; the flag is stored and synchronised
  // first so later launches skip it.
  if (!defaults.boolForKey(defaultskeys::kFirstLocalNotification)) {
    defaults.setBool(true, defaultskeys::kFirstLocalNotification);
    defaults.synchronize();
    // Delays are seconds: 259200 is 3 × 86400, three days; below, 604800 is seven, 1209600
    // fourteen and 2592000 thirty days. After the shuffle each slot holds a random text.
    addLocalNotification(texts[4], 259200, "2");
  }
  addLocalNotification(texts[0], 604800, "day7");
  addLocalNotification(texts[1], 1209600, "day14");
  addLocalNotification(texts[2], 2592000, "day30");
}

void AppNotifications::addLocalNotification(const std::string& body, double delay,
                                            const std::string& identifier) {
  usernotifications::NotificationRequest request;
  request.identifier = identifier;
  request.content.body = body;
  request.content.defaultSound = true;
  // The badge is read when the request is built, so a reminder shows one more than the badge at
  // scheduling time, not at delivery.
  request.content.badge = uikit::Application::sharedApplication().applicationIconBadgeNumber() + 1;
  request.trigger = {delay, false};
  usernotifications::UserNotificationCenter::currentNotificationCenter().addNotificationRequest(
      std::move(request), [](std::optional<foundation::Error> error) {
        if (!error) foundation::print("add NotificationRequest succeeded!");
      });
}

void AppNotifications::startPushIfDecided() {
  // The observer is registered before the state is read, so a later permission change is reported
  // even when push is not started here.
  onesignal::OneSignal::addPermissionObserver(shared_from_this());
  const auto status = onesignal::OneSignal::getDeviceState().notificationPermissionStatus;
  // Granted, refused or any later state (provisional, ephemeral) is a decision.
  const bool decided = status != NotificationPermission::notDetermined;
  // The kShowPushWindow flag in the defaults also starts push while the permission is still
  // undetermined.
  if (decided || foundation::UserDefaults::standard().boolForKey("kShowPushWindow")) enablePush();
}

void AppNotifications::enablePush() { enablePush(launchOptionsStore_); }

void AppNotifications::enablePush(const foundation::Value::Dictionary& launchOptions) {
  onesignal::OneSignal::initWithLaunchOptions(launchOptions);
  const auto appId = foundation::Bundle::main().objectForInfoDictionaryKey(kPushAppIdSetting);
  onesignal::OneSignal::setAppId(appId ? appId->stringValue().value_or("") : "");
  onesignal::OneSignal::addPermissionObserver(shared_from_this());
  std::weak_ptr<AppNotifications> weak = weak_from_this();
  onesignal::OneSignal::setNotificationOpenedHandler(
      [weak](const onesignal::NotificationOpenedResult& result) {
        if (auto self = weak.lock()) self->handleOpened(result);
      });
  onesignal::OneSignal::promptForPushNotificationsWithUserResponse([](bool accepted) {
    foundation::print("User accepted notifications: " + std::to_string(accepted ? 1 : 0));
  });
  onesignal::OneSignal::sendTag("currentAppVersion", foundation::Bundle::main().shortVersionString());
  auto& defaults = foundation::UserDefaults::standard();
  // kKeyPush marks in the defaults that the push service was started at least once.
  defaults.setBool(true, "kKeyPush");
  defaults.synchronize();
}

void AppNotifications::handleOpened(const onesignal::NotificationOpenedResult& result) {
  // A launch URL takes precedence: when one is present the wallpaper data is never read, even if
  // the URL fails to parse.
  if (result.launchURL) {
    auto url = foundation::Url::parse(*result.launchURL);
    if (!url) {
      foundation::print("push: launch URL \"" + *result.launchURL + "\" is not a URL; ignored");
      return;
    }
    if (deepLinkHandler_) {
      deepLinkHandler_(*url);
    } else {
      foundation::print("push: no deep-link handler for " + *result.launchURL);
    }
    return;
  }
  auto wallpaper = result.additionalData.find("wallpaper");
  if (wallpaper == result.additionalData.end()) return;
  auto id = wallpaper->second.stringValue();
  if (!id || id->empty()) {
    foundation::print("push: \"wallpaper\" is not an id; ignored");
    return;
  }
  // After the wallpaper handler, the activation notification is posted so observers of activation
  // run again as if the application had just become active.
  if (wallpaperHandler_) wallpaperHandler_(*id);
  foundation::NotificationCenter::defaultCenter().postNotificationName(
      uikit::Application::didBecomeActiveNotification);
}

void AppNotifications::onOSPermissionChanged(const onesignal::PermissionStateChanges& changes) {
  foundation::print("change permission");
  // Analytics gets 2 when the new state is authorized and 1 for every other state, provisional
  // included.
  FirebaseAnalyticsSender::onboarding_notification_permission(
      changes.to == NotificationPermission::authorized ? 2 : 1);
}

std::string AppNotifications::pushPermissionValue(NotificationPermission status) {
  switch (status) {
    case NotificationPermission::authorized:
      return FirUserPropertiesConstants::push_permission_granted();
    case NotificationPermission::denied:
      return FirUserPropertiesConstants::push_permission_not_granted();
    case NotificationPermission::notDetermined:
      return FirUserPropertiesConstants::push_permission_unknown();
    // Any other status, such as provisional, maps to an empty value.
    default:
      return "";
  }
}

Logger::PermissionAnswer AppNotifications::pushPermissionAnswer() {
  switch (onesignal::OneSignal::getDeviceState().notificationPermissionStatus) {
    case NotificationPermission::authorized:
      return Logger::PermissionAnswer::Granted;
    case NotificationPermission::denied:
      return Logger::PermissionAnswer::NotGranted;
    default:
      return Logger::PermissionAnswer::Unknown;
  }
}

void AppNotifications::installLoggerPermissionSource() {
  Logger::setPermissionSources({nullptr, &AppNotifications::pushPermissionAnswer, nullptr});
}

void AppNotifications::sentPushEnableStatus() {
  const std::string value =
      pushPermissionValue(onesignal::OneSignal::getDeviceState().notificationPermissionStatus);
  auto& defaults = foundation::UserDefaults::standard();
  auto stored = defaults.objectForKey("OSNotificationPermission");
  // Analytics hears of the permission only when it differs from the value stored last time; the
  // first call stores and sends it, and a non-text stored value counts as different.
  if (stored && stored->isString() && stored->string() == value) return;
  defaults.setString(value, "OSNotificationPermission");
  defaults.synchronize();
  FirebaseAnalyticsSender::sendUserProperty(value, FirUserPropertiesConstants::push_permission_key());
}

}  // namespace tesvane
