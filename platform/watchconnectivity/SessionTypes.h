/*
 * Holds the value types shared by the session, its delegate and the simulated watch: handler
 * signatures, the activation states, the error codes that makeError puts in kErrorDomain, and the
 * outgoing transfer objects. A transfer starts out transferring. It stops when
 * Session::finishTransfer or cancel clears its atomic flag, so the flag may be read and written
 * from different threads.
 */
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace watchconnectivity {

using Dictionary = foundation::Value::Dictionary;
using ReplyHandler = std::function<void(Dictionary reply)>;
using DataReplyHandler = std::function<void(foundation::Data reply)>;
using ErrorHandler = std::function<void(foundation::Error error)>;

// Session only moves notActivated to activated, then activated to inactive and back to
// notActivated. description prints the number.
enum class ActivationState : long { notActivated = 0, inactive = 1, activated = 2 };

// Error codes of the session's domain.
constexpr const char* kErrorDomain = "WCErrorDomain";
// An unscoped enum so that Session can pass the bare names, such as notReachable, to makeError.
enum ErrorCode : long {
  sessionNotSupported = 7001,
  sessionNotActivated = 7004,
  deviceNotPaired = 7005,
  watchAppNotInstalled = 7006,
  notReachable = 7007,
  invalidParameter = 7008,
  messageReplyTimedOut = 7012,
  deliveryFailed = 7014,
};
// Combines kErrorDomain, code and description into one foundation::Error.
foundation::Error makeError(ErrorCode code, std::string description);

// A file the counterpart sent.
struct SessionFile {
  std::string fileURL;
  Dictionary metadata;
};

// An outgoing user-info transfer; it finishes when the counterpart has it (or the transfer failed).
class SessionUserInfoTransfer {
 public:
  // complication is true only for transfers made by transferCurrentComplicationUserInfo.
  SessionUserInfoTransfer(Dictionary userInfo, bool complication)
      : userInfo_(std::move(userInfo)), isCurrentComplicationInfo_(complication) {}
  const Dictionary& userInfo() const { return userInfo_; }
  bool isCurrentComplicationInfo() const { return isCurrentComplicationInfo_; }
  bool isTransferring() const { return transferring_; }
  // Only clears the flag. No delegate callback follows, unlike Session::finishTransfer.
  void cancel() { transferring_ = false; }
  void setTransferring(bool v) { transferring_ = v; }

 private:
  Dictionary userInfo_;
  bool isCurrentComplicationInfo_;
  // Starts true, because a transfer exists only once it has been started.
  std::atomic<bool> transferring_{true};
};

// An outgoing file transfer.
class SessionFileTransfer {
 public:
  explicit SessionFileTransfer(SessionFile file) : file_(std::move(file)) {}
  const SessionFile& file() const { return file_; }
  bool isTransferring() const { return transferring_; }
  void cancel() { transferring_ = false; }
  void setTransferring(bool v) { transferring_ = v; }

 private:
  SessionFile file_;
  // Same lifecycle as the user-info transfer: true at creation, cleared by cancel or
  // finishTransfer.
  std::atomic<bool> transferring_{true};
};

}  // namespace watchconnectivity
