#pragma once
#include <functional>
#include <memory>
#include <mutex>

#include "platform/watchconnectivity/Session.h"

namespace tesvane {

using WatchDictionary = foundation::Value::Dictionary;
// Empty when the sender expects no reply.
using WatchReplyHandler = std::function<void(WatchDictionary reply)>;

// The receiver of the watch's messages on the phone.
class iOSDelegate {
 public:
  virtual ~iOSDelegate() = default;
  virtual void messageReceived(const std::shared_ptr<watchconnectivity::Session>& session,
                               const WatchDictionary& message, WatchReplyHandler replyHandler) = 0;
};

// The same receiver as the watch would have it; kept for symmetry, never handed a message here.
class WatchOSDelegate {
 public:
  virtual ~WatchOSDelegate() = default;
  virtual void messageReceived(const std::shared_ptr<watchconnectivity::Session>& session,
                               const WatchDictionary& message, WatchReplyHandler replyHandler) = 0;
};

// The phone's end of the session with the companion watch app: activates it (again after every
// deactivation), sends only while a watch is paired, has the app and is reachable, and hands every incoming
// message to `iOSDelegate` on the session's delivery queue. It knows nothing of the messages' format.
class WatchSessionManager : public watchconnectivity::SessionDelegate,
                            public std::enable_shared_from_this<WatchSessionManager> {
 public:
  static std::shared_ptr<WatchSessionManager> shared();
  // Test hook: the next `shared` is a new manager over the session of that moment.
  static void resetForTesting();

  WatchSessionManager();

  std::shared_ptr<WatchOSDelegate> watchOSDelegate() const;
  void setWatchOSDelegate(std::weak_ptr<WatchOSDelegate> delegate);
  std::shared_ptr<tesvane::iOSDelegate> iOSDelegate() const;
  void setIOSDelegate(std::weak_ptr<tesvane::iOSDelegate> delegate);
  // None where watch sessions are not supported.
  const std::shared_ptr<watchconnectivity::Session>& session() const { return session_; }

  // The session when a watch is paired and has the app installed.
  std::shared_ptr<watchconnectivity::Session> validSession() const;
  void startSession();
  // Sends only when `validSession` is reachable; otherwise neither handler runs and the caller is not told.
  void sendMessage(const WatchDictionary& message, watchconnectivity::ReplyHandler replyHandler,
                   watchconnectivity::ErrorHandler errorHandler);

  // Session callbacks.
  void activationDidCompleteWithState(const std::shared_ptr<watchconnectivity::Session>& session,
                                      watchconnectivity::ActivationState state,
                                      const std::optional<foundation::Error>& error) override;
  void sessionDidBecomeInactive(const std::shared_ptr<watchconnectivity::Session>& session) override;
  void sessionDidDeactivate(const std::shared_ptr<watchconnectivity::Session>& session) override;
  void didReceiveMessage(const std::shared_ptr<watchconnectivity::Session>& session,
                         const WatchDictionary& message) override;
  void didReceiveMessage(const std::shared_ptr<watchconnectivity::Session>& session,
                         const WatchDictionary& message,
                         watchconnectivity::ReplyHandler replyHandler) override;

 private:
  void deliver(const std::shared_ptr<watchconnectivity::Session>& session, const WatchDictionary& message,
               WatchReplyHandler replyHandler);

  mutable std::mutex mutex_;
  std::weak_ptr<WatchOSDelegate> watchOSDelegate_;
  std::weak_ptr<tesvane::iOSDelegate> iOSDelegate_;
  const std::shared_ptr<watchconnectivity::Session> session_;
};

}  // namespace tesvane
