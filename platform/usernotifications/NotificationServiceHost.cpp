/*
 * Hosts a notification-service extension. It turns push payload JSON into a request, hands the
 * request to the extension with a content handler, and can schedule a time-limit callback on the
 * main run loop. The handler and the timer reach the Shared record through weak pointers, so calls
 * that arrive after the host is gone do nothing. Each delivery is recorded in memory and appended
 * as one JSON line to the delivered file.
 */
#include "platform/usernotifications/NotificationServiceHost.h"

#include <filesystem>
#include <fstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

namespace usernotifications {

using foundation::Value;

namespace {

// Gives an empty string when the value is absent or not a string, so payload fields of the wrong
// kind read as empty.
std::string stringAt(const Value* v) {
  const std::string* s = v ? v->ifString() : nullptr;
  return s ? *s : std::string();
}

}  // namespace

NotificationRequest requestFromPushPayload(const std::string& text, const std::string& fallbackIdentifier) {
  NotificationRequest request;
  // The fallback stays unless the payload's custom.i is a non-empty string.
  request.identifier = fallbackIdentifier;
  Value::Parsed parsed = Value::fromJson(text);
  if (!parsed || !parsed.value->isDictionary()) {
    foundation::print("notification payload is not a JSON object; delivering an empty notification");
    return request;
  }
  const Value& payload = *parsed.value;
  request.content.userInfo = payload.dictionary();
  if (const Value* custom = payload.find("custom")) {
    std::string id = stringAt(custom->find("i"));
    if (!id.empty()) request.identifier = id;
  }
  const Value* aps = payload.find("aps");
  if (!aps) return request;
  if (const Value* alert = aps->find("alert")) {
    // A string alert becomes the body alone; an object alert supplies both title and body.
    if (alert->isString()) {
      request.content.body = alert->string();
    } else {
      request.content.title = stringAt(alert->find("title"));
      request.content.body = stringAt(alert->find("body"));
    }
  }
  if (const Value* badge = aps->find("badge")) {
    // Only a value that exactInt64 accepts sets the badge; a string badge such as "3" leaves it
    // unset.
    if (auto n = badge->exactInt64()) request.content.badge = static_cast<long>(*n);
  }
  // Any string sound, whatever its name, turns on the default sound.
  if (const Value* sound = aps->find("sound")) request.content.defaultSound = sound->isString();
  return request;
}

std::string deliveredJson(const std::string& identifier, const NotificationContent& content) {
  Value::Dictionary d{{"identifier", identifier},
                      {"title", content.title},
                      {"body", content.body},
                      {"sound", content.defaultSound},
                      {"userInfo", Value(content.userInfo)}};
  // A missing badge is written as an empty Value instead of being left out, so every line carries
  // the key.
  d["badge"] = content.badge ? Value(*content.badge) : Value();
  return Value(std::move(d)).toJson();
}

struct NotificationServiceHost::Shared {
  mutable std::mutex mutex;
  std::vector<Delivery> deliveries;
  std::vector<std::string> log;
  bool faulted = false;

  void record(const std::string& line) {
    std::lock_guard lock(mutex);
    log.push_back(line);
  }
};

NotificationServiceHost::NotificationServiceHost(std::shared_ptr<NotificationServiceExtension> extension,
                                                 double timeLimitSeconds)
    : extension_(std::move(extension)), timeLimit_(timeLimitSeconds), shared_(std::make_shared<Shared>()) {}

NotificationServiceHost::~NotificationServiceHost() {
  // Cancels a pending expiry so it cannot fire after the host is gone; only the timer from the
  // last receive is tracked.
  if (expiry_) foundation::RunLoop::main().cancel(expiry_);
}

std::string NotificationServiceHost::deliveredPath() {
  std::filesystem::path dir = std::filesystem::path(foundation::DeviceHome::root()) / "Notifications";
  std::error_code ec;
  // Errors are ignored here; a failure shows up when the append is attempted.
  std::filesystem::create_directories(dir, ec);
  return (dir / "delivered.jsonl").string();
}

void NotificationServiceHost::receive(const NotificationRequest& request, bool expire) {
  std::weak_ptr<Shared> weak = shared_;
  const std::string identifier = request.identifier;
  shared_->record("receive " + identifier);
  // One flag per request: pushes may share an identifier, and each is shown once.
  auto called = std::make_shared<bool>(false);
  // The check and the set of the flag both happen under the shared mutex, so two racing calls
  // cannot both deliver.
  auto handler = [weak, identifier, called](const NotificationContent& content) {
    auto shared = weak.lock();
    if (!shared) return;
    {
      std::lock_guard lock(shared->mutex);
      if (*called) {
        shared->faulted = true;
        shared->log.push_back("fault: content handler called again for " + identifier);
        foundation::print("notification service: content handler called again for " + identifier);
        return;
      }
      *called = true;
      shared->deliveries.push_back({identifier, content});
      shared->log.push_back("deliver " + identifier);
    }
    // The file is written outside the lock; a failed write is printed, but the in-memory delivery
    // stands.
    if (auto error = foundation::FileManager::defaultManager().appendWhole(
            deliveredJson(identifier, content) + "\n", deliveredPath())) {
      foundation::print("notification service: could not write " + deliveredPath() + ": " +
                        error->localizedDescription);
    }
  };
  extension_->didReceiveNotificationRequest(request, handler);
  // Expiry is scheduled after the extension's call returns, whether or not it has delivered by
  // then.
  if (!expire) return;
  std::weak_ptr<NotificationServiceExtension> ext = extension_;
  expiry_ = foundation::RunLoop::main().postAfter(
      timeLimit_,
      [ext, weak, identifier] {
        auto extension = ext.lock();
        auto shared = weak.lock();
        if (!extension || !shared) return;
        shared->record("expire " + identifier);
        extension->serviceExtensionTimeWillExpire();
      },
      "notification-service-expiry");
}

std::vector<NotificationServiceHost::Delivery> NotificationServiceHost::deliveries() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->deliveries;
}

bool NotificationServiceHost::faulted() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->faulted;
}

std::vector<std::string> NotificationServiceHost::log() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->log;
}

}  // namespace usernotifications
