/*
 * Keeps pending and delivered local notifications in one JSON file in the container. Each call
 * reads the file fresh and writes it back under a mutex, so the state outlives both the instance
 * and the process. Every public call first moves due pending requests to delivered, in fire-date
 * order, updating the icon badge and the in-memory log. Completion handlers run on the global
 * queue after the lock is released.
 */
#include "platform/usernotifications/UserNotificationCenter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/uikit/Application.h"

namespace usernotifications {

using foundation::Value;

namespace {

std::string storePath() {
  // Errors from creating the directory are ignored; a failure shows up when the file is opened or
  // written.
  auto dir = std::filesystem::path(foundation::DeviceHome::containerPath()) / "Library" / "Notifications";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (dir / "notifications.json").string();
}

Value encode(const ScheduledNotification& n) {
  const auto& c = n.request.content;
  Value::Dictionary content{
      {"title", c.title}, {"body", c.body}, {"sound", c.defaultSound}, {"userInfo", Value(c.userInfo)}};
  // The badge key is present only when a badge is set; decode reads its absence as no badge.
  if (c.badge) content["badge"] = static_cast<std::int64_t>(*c.badge);
  return Value(Value::Dictionary{{"identifier", n.request.identifier},
                                 {"content", Value(std::move(content))},
                                 {"timeInterval", n.request.trigger.timeInterval},
                                 {"repeats", n.request.trigger.repeats},
                                 {"fireDate", n.fireDate}});
}

std::optional<ScheduledNotification> decode(const Value& v) {
  const Value* idValue = v.find("identifier");
  const std::string* id = idValue ? idValue->ifString() : nullptr;
  // An entry without a string identifier is dropped from the list; the other fields are read
  // without such a check.
  if (!id) return std::nullopt;
  ScheduledNotification n;
  n.request.identifier = *id;
  const Value content = v.get("content");
  n.request.content.title = content.get("title").string();
  n.request.content.body = content.get("body").string();
  n.request.content.defaultSound = content.get("sound").boolValue();
  // A badge that is not a number leaves the badge unset.
  if (content.get("badge").isNumber()) n.request.content.badge = content.get("badge").integerValue();
  n.request.content.userInfo = content.get("userInfo").dictionary();
  n.request.trigger.timeInterval = v.get("timeInterval").doubleValue();
  n.request.trigger.repeats = v.get("repeats").boolValue();
  n.fireDate = v.get("fireDate").doubleValue();
  return n;
}

std::vector<ScheduledNotification> decodeList(const Value& list) {
  std::vector<ScheduledNotification> out;
  for (const auto& item : list.array()) {
    if (auto n = decode(item)) out.push_back(std::move(*n));
  }
  return out;
}

Value encodeList(const std::vector<ScheduledNotification>& list) {
  Value::Array out;
  for (const auto& n : list) out.push_back(encode(n));
  return Value(std::move(out));
}

std::vector<NotificationRequest> requestsOf(const std::vector<ScheduledNotification>& list) {
  std::vector<NotificationRequest> out;
  for (const auto& n : list) out.push_back(n.request);
  return out;
}

}  // namespace

UserNotificationCenter& UserNotificationCenter::currentNotificationCenter() {
  static UserNotificationCenter center;
  return center;
}

UserNotificationCenter::State UserNotificationCenter::load() const {
  State state;
  std::ifstream in(storePath());
  // No file yet means an empty state.
  if (!in) return state;
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = Value::fromJson(text.str());
  // An unreadable file is treated as empty, and the next save overwrites it.
  if (!parsed.value || !parsed.value->isDictionary()) {
    foundation::print("notifications: the kept notifications are unreadable; starting with none");
    return state;
  }
  state.pending = decodeList(parsed.value->get("pending"));
  state.delivered = decodeList(parsed.value->get("delivered"));
  return state;
}

void UserNotificationCenter::save(const State& state) const {
  const std::string path = storePath();
  // A process dying mid-write or a full disk leaves the previous set whole.
  if (auto error = foundation::FileManager::defaultManager().writeAtomically(
          Value(Value::Dictionary{{"pending", encodeList(state.pending)},
                                  {"delivered", encodeList(state.delivered)}})
              .toJson(),
          path)) {
    foundation::print("notifications: could not keep the scheduled notifications: " +
                      error->localizedDescription);
  }
}

// Sorts pending by fire date, keeping insertion order among ties, then pops from the front while
// the date is not after now. For example, with now at 100 and fire dates 120, 90 and 100, the list
// becomes 90, 100, 120 and the first two are delivered. Callers must hold mutex_ and must save the
// state afterwards if the count is non-zero.
std::size_t UserNotificationCenter::deliverDueLocked(State& state) {
  const double now = foundation::Date::now().timeIntervalSince1970();
  std::stable_sort(state.pending.begin(), state.pending.end(),
                   [](const auto& a, const auto& b) { return a.fireDate < b.fireDate; });
  std::size_t count = 0;
  while (!state.pending.empty() && state.pending.front().fireDate <= now) {
    ScheduledNotification due = std::move(state.pending.front());
    state.pending.erase(state.pending.begin());
    // Only a request with a badge changes the icon badge; among several due requests, the last one
    // with a badge wins.
    if (due.request.content.badge) {
      uikit::Application::sharedApplication().setApplicationIconBadgeNumber(*due.request.content.badge);
    }
    log_.push_back("deliver " + due.request.identifier);
    // A new delivery replaces earlier delivered entries with the same identifier.
    std::erase_if(state.delivered,
                  [&](const auto& d) { return d.request.identifier == due.request.identifier; });
    state.delivered.push_back(std::move(due));
    ++count;
  }
  return count;
}

void UserNotificationCenter::removeAllDeliveredNotifications() {
  std::lock_guard lock(mutex_);
  State state = load();
  // Due requests are delivered first so that they are cleared too, instead of arriving later.
  deliverDueLocked(state);
  state.delivered.clear();
  log_.push_back("removeAllDelivered");
  save(state);
}

void UserNotificationCenter::getPendingNotificationRequestsWithCompletionHandler(RequestsHandler handler) {
  std::vector<NotificationRequest> requests;
  {
    std::lock_guard lock(mutex_);
    State state = load();
    // The state is saved only when something moved, since a read alone leaves the file unchanged.
    if (deliverDueLocked(state) > 0) save(state);
    requests = requestsOf(state.pending);
  }
  if (!handler) return;
  // The requests are copied out under the lock, and the handler runs later on the global queue
  // without the lock held.
  foundation::DispatchQueue::global().async(
      [handler = std::move(handler), requests = std::move(requests)]() mutable {
        handler(std::move(requests));
      });
}

void UserNotificationCenter::removePendingNotificationRequestsWithIdentifiers(
    const std::vector<std::string>& identifiers) {
  std::lock_guard lock(mutex_);
  State state = load();
  deliverDueLocked(state);
  std::erase_if(state.pending, [&](const auto& n) {
    return std::find(identifiers.begin(), identifiers.end(), n.request.identifier) != identifiers.end();
  });
  // Every given identifier is logged, including ones that matched nothing.
  for (const auto& id : identifiers) log_.push_back("removePending " + id);
  save(state);
}

void UserNotificationCenter::addNotificationRequest(NotificationRequest request, AddHandler handler) {
  std::optional<foundation::Error> error;
  {
    std::lock_guard lock(mutex_);
    // A zero or negative interval fails without touching the stored state.
    if (request.trigger.timeInterval <= 0) {
      error = foundation::Error{"UNErrorDomain", 1, "time interval must be greater than 0"};
      log_.push_back("add " + request.identifier + " failed");
    } else {
      State state = load();
      deliverDueLocked(state);
      // Removes any pending request with the same identifier so the new one replaces it; a
      // delivered entry with that identifier stays.
      std::erase_if(state.pending, [&](const auto& n) { return n.request.identifier == request.identifier; });
      // The fire date is in wall-clock seconds since 1970; for example, now at 1000 with an
      // interval of 60 gives 1060.
      const double fireDate = foundation::Date::now().timeIntervalSince1970() + request.trigger.timeInterval;
      log_.push_back("add " + request.identifier);
      state.pending.push_back({std::move(request), fireDate});
      save(state);
    }
  }
  if (!handler) return;
  // The handler receives the error, or none on success.
  foundation::DispatchQueue::global().async([handler = std::move(handler), error] { handler(error); });
}

std::vector<ScheduledNotification> UserNotificationCenter::pendingNotifications() {
  std::lock_guard lock(mutex_);
  State state = load();
  if (deliverDueLocked(state) > 0) save(state);
  return state.pending;
}

std::vector<ScheduledNotification> UserNotificationCenter::deliveredNotifications() {
  std::lock_guard lock(mutex_);
  State state = load();
  if (deliverDueLocked(state) > 0) save(state);
  return state.delivered;
}

std::size_t UserNotificationCenter::deliverDue() {
  std::lock_guard lock(mutex_);
  State state = load();
  const std::size_t count = deliverDueLocked(state);
  if (count > 0) save(state);
  return count;
}

std::vector<std::string> UserNotificationCenter::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void UserNotificationCenter::resetForTesting() {
  std::lock_guard lock(mutex_);
  log_.clear();
  std::error_code ec;
  // Removing the file empties both lists; errors such as a missing file are ignored.
  std::filesystem::remove(storePath(), ec);
}

}  // namespace usernotifications
