#include "watch/WatchPhoneManager.h"

#include <atomic>

#include "platform/foundation/Console.h"

namespace tesvane {

namespace {
std::atomic<std::int64_t> gLastScrollPosition{-1};
std::atomic<bool> gCanSendScroll{true};
}  // namespace

std::shared_ptr<WatchPhoneManager> WatchPhoneManager::shared() {
  static auto instance = std::make_shared<WatchPhoneManager>();
  return instance;
}

void WatchPhoneManager::start() {
  ++startCount_;
  if (started_) return;
  started_ = true;
  foundation::print("watch link: started (no watch paired)");
}

void WatchPhoneManager::sendMessage(foundation::Value::Dictionary message, RequestType request) {
  message["request"] = foundation::Value(static_cast<std::int64_t>(request));
  if (request == RequestType::scrollTo) {
    auto data = message.find("data");
    if (data != message.end() && data->second.isNumber()) setLastScrollPosition(data->second.integerValue());
  }
  std::lock_guard lock(mutex_);
  sent_.push_back(std::move(message));
}

std::vector<foundation::Value::Dictionary> WatchPhoneManager::sentMessages() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void WatchPhoneManager::clearSentMessages() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

std::int64_t WatchPhoneManager::lastScrollPosition() { return gLastScrollPosition.load(); }
void WatchPhoneManager::setLastScrollPosition(std::int64_t row) { gLastScrollPosition.store(row); }
bool WatchPhoneManager::canSendScroll() { return gCanSendScroll.load(); }
void WatchPhoneManager::setCanSendScroll(bool can) { gCanSendScroll.store(can); }

}  // namespace tesvane
