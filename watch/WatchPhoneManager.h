#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Value.h"

namespace tesvane {

// The phone's side of the watch link. Until the watch session exists it only marks the link started and keeps
// what the phone would have sent, so the home screen's start and its messages can be seen.
class WatchPhoneManager {
 public:
  // What a message asks of the other side (its raw value travels as "request").
  enum class RequestType : std::int64_t { scrollTo = 2 };

  static std::shared_ptr<WatchPhoneManager> shared();

  void start();
  bool started() const { return started_; }
  int startCount() const { return startCount_; }

  // Adds "request" to `message` and hands it to the watch without waiting; a scroll also becomes the last
  // exchanged position.
  void sendMessage(foundation::Value::Dictionary message, RequestType request);
  // Messages handed over so far, oldest first.
  std::vector<foundation::Value::Dictionary> sentMessages() const;
  void clearSentMessages();

  // The last page row exchanged with the watch (-1: none yet).
  static std::int64_t lastScrollPosition();
  static void setLastScrollPosition(std::int64_t row);
  // NO for a moment after the watch made the phone scroll, so the echo is not sent back.
  static bool canSendScroll();
  static void setCanSendScroll(bool can);

 private:
  bool started_ = false;
  int startCount_ = 0;
  mutable std::mutex mutex_;
  std::vector<foundation::Value::Dictionary> sent_;
};

}  // namespace tesvane
