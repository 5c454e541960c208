#pragma once
#include <functional>
#include <string>

namespace tesvane::host {

// Driver commands of the push service and the local notification scheduler.
using DriverSink = std::function<void(const std::string&)>;

// A push from a JSON payload file ({"launchURL": ..., "additionalData": {...}}) arrives and is opened.
bool deliverPushFromFile(const std::string& path, const DriverSink& out, std::string& error);
// Answers the push-permission prompt on screen with "allow" or "deny".
bool answerPushPrompt(const std::string& answer, const DriverSink& out, std::string& error);
// Pending notifications with their fire dates, then the delivered ones and the icon badge.
void printNotifications(const DriverSink& out);
// What the notification-service process delivered in this home, oldest first.
void printServiceDeliveries(const DriverSink& out);
// The call logs of the push service, the consent service and the scheduler (all of them when `standIn` is
// empty); false when `standIn` names none of them.
bool printNotificationLogs(const std::string& standIn, const DriverSink& out);

}  // namespace tesvane::host
