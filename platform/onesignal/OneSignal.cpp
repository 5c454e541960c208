/*
 * Keeps the push client's state in one process-wide struct: a persisted permission prompt that
 * also records a log, weakly held permission observers, the opened-push handler with opens held
 * until it is set, the app id and the sent tags. A prompt request either answers at once from a
 * decided status or waits for answerPushPrompt, which the driver, a test or the PushPromptAnswer
 * setting calls. Status changes reach observers. Every callback into app code is posted on main
 * from state copied under the mutex, and the prompt object is only used outside that mutex.
 */
#include "platform/onesignal/OneSignal.h"

#include <algorithm>
#include <mutex>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/tracking/PermissionPrompt.h"

namespace onesignal {

using foundation::Value;

namespace {

using Response = std::function<void(bool)>;

struct State {
  std::mutex mutex;
  tracking::PermissionPrompt<NotificationPermission, Response> prompt{
      "push-permission", NotificationPermission::notDetermined, NotificationPermission::ephemeral};
  std::vector<std::weak_ptr<PermissionObserver>> observers;
  OneSignal::OpenedHandler openedHandler;
  std::vector<NotificationOpenedResult> heldOpened;
  std::string appId;
  std::vector<std::pair<std::string, std::string>> tags;
};

State& state() {
  static State s;
  return s;
}

// The observer list is copied under the lock, so the posting runs without it. Each observer gets
// its own block on main and is locked only then, so one freed before delivery is skipped.
void notifyObservers(PermissionStateChanges changes) {
  std::vector<std::weak_ptr<PermissionObserver>> observers;
  {
    std::lock_guard lock(state().mutex);
    observers = state().observers;
  }
  for (const auto& weak : observers) {
    foundation::DispatchQueue::main().async([weak, changes] {
      if (auto observer = weak.lock()) observer->onOSPermissionChanged(changes);
    });
  }
}

bool isAccepted(NotificationPermission status) {
  // Provisional and ephemeral grants count as accepted, as does authorized; denied and
  // notDetermined do not.
  return status == NotificationPermission::authorized || status == NotificationPermission::provisional ||
         status == NotificationPermission::ephemeral;
}

}  // namespace

const char* permissionName(NotificationPermission status) {
  switch (status) {
    case NotificationPermission::notDetermined:
      return "notDetermined";
    case NotificationPermission::denied:
      return "denied";
    case NotificationPermission::authorized:
      return "authorized";
    case NotificationPermission::provisional:
      return "provisional";
    case NotificationPermission::ephemeral:
      return "ephemeral";
  }
  // This is reached only for a value outside the enum, which reads as notDetermined.
  return "notDetermined";
}

std::optional<NotificationPermission> permissionNamed(const std::string& name) {
  for (auto s : {NotificationPermission::notDetermined, NotificationPermission::denied,
                 NotificationPermission::authorized, NotificationPermission::provisional,
                 NotificationPermission::ephemeral}) {
    if (name == permissionName(s)) return s;
  }
  // "allow" and "deny" are accepted besides the five names; they are the same words the
  // prompt-setting mapping below uses.
  if (name == "allow") return NotificationPermission::authorized;
  if (name == "deny") return NotificationPermission::denied;
  return std::nullopt;
}

NotificationOpenedResult NotificationOpenedResult::fromPayload(const Value& payload) {
  NotificationOpenedResult result;
  if (!payload.isDictionary()) {
    foundation::print("push: the payload is not an object; opened without data");
    return result;
  }
  if (const Value* url = payload.find("launchURL")) {
    // An empty string is treated like a non-string: it is ignored with the same message.
    if (const auto* text = url->ifString(); text && !text->empty()) {
      result.launchURL = *text;
    } else {
      foundation::print("push: \"launchURL\" is not a text; ignored");
    }
  }
  if (const Value* data = payload.find("additionalData")) {
    if (const auto* dictionary = data->ifDictionary()) {
      result.additionalData = *dictionary;
    } else {
      foundation::print("push: \"additionalData\" is not an object; ignored");
    }
  }
  return result;
}

void OneSignal::initWithLaunchOptions(const Value::Dictionary& options) {
  state().prompt.note("init options=" + Value(options).toJson());
}

void OneSignal::setAppId(const std::string& appId) {
  {
    std::lock_guard lock(state().mutex);
    state().appId = appId;
  }
  state().prompt.note("setAppId " + appId);
}

DeviceState OneSignal::getDeviceState() { return DeviceState{state().prompt.status()}; }

void OneSignal::addPermissionObserver(const std::shared_ptr<PermissionObserver>& observer) {
  if (!observer) return;
  std::lock_guard lock(state().mutex);
  auto& observers = state().observers;
  std::erase_if(observers, [](const auto& weak) { return weak.expired(); });
  // Identity is the pointer, so the same object added twice is stored once; dead entries are
  // pruned first.
  const bool known = std::any_of(observers.begin(), observers.end(),
                                 [&](const auto& weak) { return weak.lock() == observer; });
  if (!known) observers.push_back(observer);
}

void OneSignal::promptForPushNotificationsWithUserResponse(std::function<void(bool)> response) {
  Response waiter = std::move(response);
  auto asked = state().prompt.ask(waiter);
  if (!asked.queued) {
    // Decided earlier: no prompt, the answer comes at once.
    const bool accepted = isAccepted(asked.status);
    if (waiter) foundation::DispatchQueue::main().async([waiter, accepted] { waiter(accepted); });
    return;
  }
  // The "PushPromptAnswer" setting is consulted only when this ask showed the prompt. Its answer
  // is applied later on main through answerPushPrompt, so waiters and observers are told the same
  // way as for a driver answer.
  if (asked.prompted) {
    auto fromSetting = tracking::PermissionPrompt<NotificationPermission, Response>::answerFromSetting(
        "PushPromptAnswer", {NotificationPermission::authorized, NotificationPermission::denied},
        [](NotificationPermission s) { return s == NotificationPermission::authorized ? "allow" : "deny"; });
    if (fromSetting) {
      const auto answer = *fromSetting;
      foundation::DispatchQueue::main().async(
          [answer] { answerPushPrompt(answer == NotificationPermission::authorized); });
    }
  }
}

void OneSignal::setNotificationOpenedHandler(OpenedHandler handler) {
  std::vector<NotificationOpenedResult> held;
  {
    std::lock_guard lock(state().mutex);
    state().openedHandler = handler;
    // Only a non-null handler takes the held opens. Clearing the handler makes later opens be held
    // again.
    if (handler) held.swap(state().heldOpened);
  }
  for (auto& result : held) {
    // Held results go out in the order they were opened, each in its own block on main.
    foundation::DispatchQueue::main().async([handler, result] { handler(result); });
  }
}

void OneSignal::sendTag(const std::string& key, const std::string& value) {
  {
    std::lock_guard lock(state().mutex);
    state().tags.emplace_back(key, value);
  }
  state().prompt.note("sendTag " + key + "=" + value);
}

bool OneSignal::isPromptShowing() { return state().prompt.isShowing(); }

bool OneSignal::answerPushPrompt(bool allow) {
  const auto before = state().prompt.status();
  const auto status = allow ? NotificationPermission::authorized : NotificationPermission::denied;
  auto waiting = state().prompt.answer(status, permissionName(status));
  // When the prompt gives back no list of waiters, observers and waiters are not told.
  if (!waiting) return false;
  // Observers hear only a real change: answering allow while already authorized tells the waiters
  // but not the observers.
  if (before != status) notifyObservers({before, status});
  for (auto& waiter : *waiting) {
    if (waiter) foundation::DispatchQueue::main().async([waiter, allow] { waiter(allow); });
  }
  return true;
}

void OneSignal::changePermissionInSettings(NotificationPermission status) {
  const auto before = state().prompt.status();
  state().prompt.setStatus(status);
  state().prompt.note(std::string("settings ") + permissionName(status));
  if (before != status) notifyObservers({before, status});
}

usernotifications::NotificationContent OneSignal::didReceiveNotificationExtensionRequest(
    const usernotifications::NotificationRequest& request, usernotifications::NotificationContent& content) {
  state().prompt.note("extension-received " + request.identifier);
  const Value userInfo(content.userInfo);
  const Value* custom = userInfo.find("custom");
  // The options sit two levels down, under "custom" and then "ext"; without them the content comes
  // back untouched.
  const Value* ext = custom ? custom->find("ext") : nullptr;
  if (!ext) return content;
  bool changed = false;
  // Title and body are handled separately: a string title with a numeric body changes only the
  // title.
  for (auto [key, field] : {std::pair{"title", &content.title}, std::pair{"body", &content.body}}) {
    const Value* v = ext->find(key);
    if (v && v->isString()) {
      *field = v->string();
      changed = true;
    } else if (v) {
      foundation::print(std::string("push extension option \"") + key + "\" is not a string; left unchanged");
    }
  }
  if (changed) state().prompt.note("extension-changed " + request.identifier);
  // Returns a copy of the content after it was changed in place.
  return content;
}

usernotifications::NotificationContent OneSignal::serviceExtensionTimeWillExpireRequest(
    const usernotifications::NotificationRequest& request, usernotifications::NotificationContent& content) {
  state().prompt.note("extension-expire " + request.identifier);
  return content;
}

void OneSignal::deliverPush(const Value& payload) { state().prompt.note("received " + payload.toJson()); }

void OneSignal::openPush(const Value& payload) {
  state().prompt.note("opened " + payload.toJson());
  auto result = NotificationOpenedResult::fromPayload(payload);
  OpenedHandler handler;
  {
    std::lock_guard lock(state().mutex);
    handler = state().openedHandler;
    // With no handler set yet, the already parsed open is held for setNotificationOpenedHandler.
    if (!handler) {
      state().heldOpened.push_back(std::move(result));
      return;
    }
  }
  foundation::DispatchQueue::main().async([handler, result] { handler(result); });
}

std::string OneSignal::appId() {
  std::lock_guard lock(state().mutex);
  return state().appId;
}

std::vector<std::pair<std::string, std::string>> OneSignal::tags() {
  std::lock_guard lock(state().mutex);
  return state().tags;
}

std::vector<std::string> OneSignal::log() { return state().prompt.log(); }

void OneSignal::resetForTesting() {
  {
    std::lock_guard lock(state().mutex);
    state().observers.clear();
    state().openedHandler = nullptr;
    state().heldOpened.clear();
    state().appId.clear();
    state().tags.clear();
  }
  // The prompt is reset after the lock is released, because it is never used under that lock.
  state().prompt.reset();
}

}  // namespace onesignal
