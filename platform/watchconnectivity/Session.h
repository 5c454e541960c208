#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/DispatchQueue.h"
#include "platform/watchconnectivity/SessionDelegate.h"
#include "platform/watchconnectivity/SessionTypes.h"
#include "platform/watchconnectivity/SimulatedWatch.h"

namespace watchconnectivity {

// The application's session with its counterpart on a paired watch. The counterpart is a simulated watch
// (tests and the driver speak for it). Delegate callbacks, handlers and incoming messages run on the
// session's delivery queue, a serial queue that is never the main queue.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // Phones hold watch sessions, iPads do not.
  static bool isSupported();
  // The one session of the application (also where sessions are not supported: it then never activates).
  static std::shared_ptr<Session> defaultSession();

  std::shared_ptr<SessionDelegate> delegate() const;
  void setDelegate(std::weak_ptr<SessionDelegate> delegate);
  // Starts (or restarts) activation; the delegate hears the outcome on the delivery queue.
  void activateSession();

  ActivationState activationState() const;
  bool isPaired() const;
  bool isWatchAppInstalled() const;
  bool isReachable() const;
  std::string description() const;

  // Delivers one dictionary to the counterpart. With a reply handler exactly one of the handlers runs: the
  // reply, or an error (not reachable, not a property list, the counterpart failed or stayed silent for
  // `replyTimeout` seconds). Without one, the error handler runs only on failure.
  void sendMessage(const Dictionary& message, ReplyHandler replyHandler, ErrorHandler errorHandler);
  std::shared_ptr<SessionUserInfoTransfer> transferUserInfo(Dictionary userInfo);
  std::shared_ptr<SessionUserInfoTransfer> transferCurrentComplicationUserInfo(Dictionary userInfo);
  std::shared_ptr<SessionFileTransfer> transferFile(std::string fileURL, Dictionary metadata);

  const std::shared_ptr<foundation::DispatchQueue>& deliveryQueue() const { return deliveryQueue_; }
  SimulatedWatch& watch() { return watch_; }

  // ---- Test hooks and the driver: the watch's side.
  static constexpr double kDefaultReplyTimeout = 10.0;
  void setReplyTimeout(double seconds);
  // A new default session, every flag back to a paired, installed, reachable watch.
  static void resetForTesting();
  // None: supported on phones only.
  static void setSupportedForTesting(std::optional<bool> supported);
  void setPaired(bool paired);
  void setWatchAppInstalled(bool installed);
  void setReachable(bool reachable);
  // The system deactivates the session: the delegate hears inactive, then deactivated.
  void deactivate();
  // The watch sends a message; with `onReply` the phone's delegate gets a reply handler whose first call
  // reaches `onReply` (on the delivery queue). False when the session cannot take it (not activated or
  // not reachable), nothing delivered then.
  bool watchSend(const Dictionary& message, std::function<void(Dictionary)> onReply = nullptr);
  bool watchSendData(const foundation::Data& data, std::function<void(foundation::Data)> onReply = nullptr);
  void watchUpdateApplicationContext(const Dictionary& context);
  void watchTransferUserInfo(const Dictionary& userInfo);
  void watchTransferFile(const SessionFile& file);
  // An outgoing transfer finishes, with or without an error.
  void finishTransfer(const std::shared_ptr<SessionUserInfoTransfer>& transfer,
                      std::optional<foundation::Error> error = std::nullopt);
  void finishTransfer(const std::shared_ptr<SessionFileTransfer>& transfer,
                      std::optional<foundation::Error> error = std::nullopt);

  Session();

 private:
  // Runs `callback` with the delegate on the delivery queue; nothing when there is no delegate then.
  void toDelegate(std::function<void(SessionDelegate&, const std::shared_ptr<Session>&)> callback);
  std::optional<foundation::Error> sendFailure(const Dictionary& message) const;
  // Sets one of the watch's flags; false when it already had that value.
  bool changeFlag(bool Session::*flag, bool value);

  mutable std::mutex mutex_;
  std::weak_ptr<SessionDelegate> delegate_;
  ActivationState state_ = ActivationState::notActivated;
  bool paired_ = true;
  bool installed_ = true;
  bool reachable_ = true;
  double replyTimeout_ = kDefaultReplyTimeout;
  std::shared_ptr<foundation::DispatchQueue> deliveryQueue_;
  SimulatedWatch watch_;
};

}  // namespace watchconnectivity
