#pragma once
#include <memory>
#include <optional>

#include "platform/watchconnectivity/SessionTypes.h"

namespace watchconnectivity {

class Session;

// What a session tells its delegate, always on the session's delivery queue (never the main queue). Every
// callback does nothing unless overridden.
class SessionDelegate {
 public:
  virtual ~SessionDelegate() = default;

  virtual void activationDidCompleteWithState(const std::shared_ptr<Session>& /*session*/,
                                              ActivationState /*state*/,
                                              const std::optional<foundation::Error>& /*error*/) {}
  virtual void sessionDidBecomeInactive(const std::shared_ptr<Session>& /*session*/) {}
  virtual void sessionDidDeactivate(const std::shared_ptr<Session>& /*session*/) {}
  virtual void sessionReachabilityDidChange(const std::shared_ptr<Session>& /*session*/) {}
  virtual void sessionWatchStateDidChange(const std::shared_ptr<Session>& /*session*/) {}

  virtual void didReceiveMessage(const std::shared_ptr<Session>& /*session*/, const Dictionary& /*message*/) {
  }
  // The reply handler may be called from any queue; only its first call reaches the counterpart.
  virtual void didReceiveMessage(const std::shared_ptr<Session>& /*session*/, const Dictionary& /*message*/,
                                 ReplyHandler /*replyHandler*/) {}
  virtual void didReceiveMessageData(const std::shared_ptr<Session>& /*session*/,
                                     const foundation::Data& /*data*/) {}
  virtual void didReceiveMessageData(const std::shared_ptr<Session>& /*session*/,
                                     const foundation::Data& /*data*/, DataReplyHandler /*replyHandler*/) {}
  virtual void didReceiveApplicationContext(const std::shared_ptr<Session>& /*session*/,
                                            const Dictionary& /*context*/) {}
  virtual void didReceiveUserInfo(const std::shared_ptr<Session>& /*session*/,
                                  const Dictionary& /*userInfo*/) {}
  virtual void didFinishUserInfoTransfer(const std::shared_ptr<Session>& /*session*/,
                                         const std::shared_ptr<SessionUserInfoTransfer>& /*transfer*/,
                                         const std::optional<foundation::Error>& /*error*/) {}
  virtual void didReceiveFile(const std::shared_ptr<Session>& /*session*/, const SessionFile& /*file*/) {}
  virtual void didFinishFileTransfer(const std::shared_ptr<Session>& /*session*/,
                                     const std::shared_ptr<SessionFileTransfer>& /*transfer*/,
                                     const std::optional<foundation::Error>& /*error*/) {}
};

}  // namespace watchconnectivity
