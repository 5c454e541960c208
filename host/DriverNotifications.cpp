#include "host/DriverNotifications.h"

#include <fstream>
#include <sstream>

#include "host/ReadableFile.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/onesignal/OneSignal.h"
#include "platform/uikit/Application.h"
#include "platform/usernotifications/NotificationServiceHost.h"
#include "platform/usernotifications/UserNotificationCenter.h"

namespace tesvane::host {

// Returns false only for an unreadable or non-JSON file. A denied permission is reported through
// `out` and counts as success.
bool deliverPushFromFile(const std::string& path, const DriverSink& out, std::string& error) {
  if (auto reason = unreadableFileReason(path)) {
    error = "cannot read the push payload " + path + ": " + *reason;
    return false;
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = foundation::Value::fromJson(text.str());
  if (!parsed.value) {
    error = "the push payload " + path + " is not JSON";
    return false;
  }
  // Without the user's permission the system shows no notification: there is nothing to open.
  const auto permission = onesignal::OneSignal::getDeviceState().notificationPermissionStatus;
  // Authorized, provisional and ephemeral are the statuses under which delivery goes ahead. Any
  // other status stops before anything is delivered.
  if (permission != onesignal::NotificationPermission::authorized &&
      permission != onesignal::NotificationPermission::provisional &&
      permission != onesignal::NotificationPermission::ephemeral) {
    out(std::string("push not delivered: the user has not allowed notifications (permission ") +
        onesignal::permissionName(permission) + ")");
    return true;
  }
  // Delivery comes before opening, so the payload has been received by the time it is opened.
  onesignal::OneSignal::deliverPush(*parsed.value);
  onesignal::OneSignal::openPush(*parsed.value);
  out("push opened: " + parsed.value->toJson());
  return true;
}

// Returns false when the word is neither "allow" nor "deny", or when OneSignal reports that no
// prompt was showing.
bool answerPushPrompt(const std::string& answer, const DriverSink& out, std::string& error) {
  if (answer != "allow" && answer != "deny") {
    error = "usage: push-prompt allow|deny";
    return false;
  }
  if (!onesignal::OneSignal::answerPushPrompt(answer == "allow")) {
    error = "no push-permission prompt on screen";
    return false;
  }
  out("push permission: " + answer);
  return true;
}

// Prints pending and then delivered requests, each with a count header, followed by the app badge
// and the service's deliveries.
void printNotifications(const DriverSink& out) {
  auto& center = usernotifications::UserNotificationCenter::currentNotificationCenter();
  auto line = [](const usernotifications::ScheduledNotification& n) {
    std::string text = n.request.identifier + " at " + foundation::Date(n.fireDate).iso8601() + " \"" +
                       n.request.content.body + "\"";
    if (n.request.content.badge) text += " badge " + std::to_string(*n.request.content.badge);
    return text;
  };
  const auto pending = center.pendingNotifications();
  out("== pending (" + std::to_string(pending.size()) + ")");
  for (const auto& n : pending) out(line(n));
  const auto delivered = center.deliveredNotifications();
  out("== delivered (" + std::to_string(delivered.size()) + ")");
  for (const auto& n : delivered) out(line(n));
  out("badge " + std::to_string(uikit::Application::sharedApplication().applicationIconBadgeNumber()));
  printServiceDeliveries(out);
}

// The file holds one JSON object per line. If it is missing, the stream reads nothing and the
// header shows 0.
void printServiceDeliveries(const DriverSink& out) {
  std::vector<std::string> lines;
  std::ifstream in(usernotifications::NotificationServiceHost::deliveredPath());
  for (std::string json; std::getline(in, json);) {
    auto parsed = foundation::Value::fromJson(json);
    if (!parsed || !parsed.value->isDictionary()) continue;  // a line cut short by a service killed mid-write
    const foundation::Value& d = *parsed.value;
    std::string text = d.get("identifier").string() + " \"" + d.get("title").string() + "\" \"" +
                       d.get("body").string() + "\"";
    if (auto badge = d.get("badge").exactInt64()) text += " badge " + std::to_string(*badge);
    lines.push_back(std::move(text));
  }
  out("== from the notification service (" + std::to_string(lines.size()) + ")");
  for (const auto& line : lines) out(line);
}

// An empty name prints all three logs. Otherwise only the matching one is printed, and false is
// returned when the name matches none of "onesignal", "consent" or "notifications".
bool printNotificationLogs(const std::string& standIn, const DriverSink& out) {
  const bool all = standIn.empty();
  bool known = false;
  auto print = [&](const char* name, const std::vector<std::string>& lines) {
    if (!all && standIn != name) return;
    known = true;
    out(std::string("== ") + name);
    for (const auto& line : lines) out(line);
  };
  print("onesignal", onesignal::OneSignal::log());
  print("consent", consent::ConsentInformation::sharedInstance().log());
  print("notifications", usernotifications::UserNotificationCenter::currentNotificationCenter().log());
  return known;
}

}  // namespace tesvane::host
