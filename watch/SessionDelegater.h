/*
 * Declares the delegate that republishes watch session callbacks as notifications, and the three
 * names it posts under. Observers register for these constants on the default center and, for
 * "DataDidFlow", read the CommandStatus from the sender. All posting goes through one private
 * static helper, so the class has no members to set up.
 */
#pragma once
#include <memory>

#include "platform/watchconnectivity/SessionDelegate.h"
#include "watch/CommandStatus.h"

namespace tesvane {

// Turns a watch session's activation, reachability and transfer events into notifications on the default
// center, posted on the main queue: "ActivationDidComplete", "ReachabilityDidChange" (no object) and
// "DataDidFlow" (the `CommandStatus` as the notification's sender). Keeps no state.
class SessionDelegater : public watchconnectivity::SessionDelegate {
 public:
  // These constants live for the whole program, so queued posts can carry them as plain pointers;
  // observers should register with them.
  static constexpr const char* kDataDidFlow = "DataDidFlow";
  static constexpr const char* kActivationDidComplete = "ActivationDidComplete";
  static constexpr const char* kReachabilityDidChange = "ReachabilityDidChange";

  using SessionPtr = std::shared_ptr<watchconnectivity::Session>;
  using Dictionary = watchconnectivity::Dictionary;

  // Only the event is posted; the state and error stay here.
  void activationDidCompleteWithState(const SessionPtr& session, watchconnectivity::ActivationState state,
                                      const std::optional<foundation::Error>& error) override;
  void sessionReachabilityDidChange(const SessionPtr& session) override;
  void didReceiveApplicationContext(const SessionPtr& session, const Dictionary& context) override;
  void didReceiveMessage(const SessionPtr& session, const Dictionary& message) override;
  // This variant calls the plain one first, then replies.
  void didReceiveMessage(const SessionPtr& session, const Dictionary& message,
                         watchconnectivity::ReplyHandler replyHandler) override;
  void didReceiveMessageData(const SessionPtr& session, const foundation::Data& data) override;
  void didReceiveMessageData(const SessionPtr& session, const foundation::Data& data,
                             watchconnectivity::DataReplyHandler replyHandler) override;
  void didReceiveUserInfo(const SessionPtr& session, const Dictionary& userInfo) override;
  void didFinishUserInfoTransfer(const SessionPtr& session,
                                 const std::shared_ptr<watchconnectivity::SessionUserInfoTransfer>& transfer,
                                 const std::optional<foundation::Error>& error) override;
  // The only callback that posts before returning; the others post later on the main queue.
  void didReceiveFile(const SessionPtr& session, const watchconnectivity::SessionFile& file) override;
  void didFinishFileTransfer(const SessionPtr& session,
                             const std::shared_ptr<watchconnectivity::SessionFileTransfer>& transfer,
                             const std::optional<foundation::Error>& error) override;
  void sessionDidBecomeInactive(const SessionPtr& session) override;
  // Activates the session again.
  void sessionDidDeactivate(const SessionPtr& session) override;
  void sessionWatchStateDidChange(const SessionPtr& session) override;

 private:
  // Static because it uses no member; it copies the name pointer and moves the status into a
  // main-queue task.
  static void postNotificationOnMainQueueAsync(const char* name, std::shared_ptr<CommandStatus> status);
};

}  // namespace tesvane
