/*
 * Implements the watch session delegate by turning each callback into a CommandStatus posted under
 * one of three notification names. Most callbacks post later on the main queue through
 * postNotificationOnMainQueueAsync. File receipt posts synchronously, because observers must
 * handle the file before the callback returns. The reply-taking message variants call the plain
 * variants and then send the received payload back as the reply. Deactivation activates the
 * session again; becoming inactive and watch-state changes are only logged.
 */
#include "watch/SessionDelegater.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/ConsoleLevels.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/watchconnectivity/Session.h"

namespace tesvane {

namespace {

// The status becomes the notification's sender; it is null for activation and reachability events.
void post(const char* name, std::shared_ptr<CommandStatus> status) {
  foundation::Notification notification;
  notification.name = name;
  notification.sender = std::move(status);
  foundation::NotificationCenter::defaultCenter().postNotification(std::move(notification));
}

}  // namespace

const char* rawValue(Command command) {
  switch (command) {
    case Command::updateAppContext:
      return "UpdateAppContext";
    case Command::sendMessage:
      return "SendMessage";
    case Command::sendMessageData:
      return "SendMessageData";
    case Command::transferUserInfo:
      return "TransferUserInfo";
    case Command::transferFile:
      return "TransferFile";
    case Command::transferCurrentComplicationUserInfo:
      // This text does not follow the case name; observers comparing raw values see
      // "TransferComplicationUserInfo".
      return "TransferComplicationUserInfo";
  }
  return "";
}

const char* rawValue(Phrase phrase) {
  switch (phrase) {
    case Phrase::updated:
      return "Updated";
    case Phrase::sent:
      return "Sent";
    case Phrase::received:
      return "Received";
    case Phrase::replied:
      return "Replied";
    case Phrase::transferring:
      return "Transferring";
    case Phrase::canceled:
      return "Canceled";
    case Phrase::finished:
      return "Finished";
    case Phrase::failed:
      return "Failed";
  }
  return "";
}

void SessionDelegater::postNotificationOnMainQueueAsync(const char* name,
                                                        std::shared_ptr<CommandStatus> status) {
  // `name` is stored as a plain pointer across the queue hop, which needs a string that outlives
  // the post; every caller passes a static constant. The status is shared until the post runs.
  foundation::DispatchQueue::main().async([name, status = std::move(status)] { post(name, status); });
}

void SessionDelegater::activationDidCompleteWithState(const SessionPtr&, watchconnectivity::ActivationState,
                                                      const std::optional<foundation::Error>&) {
  // The activation state and error are not passed on, so observers read them from the session.
  postNotificationOnMainQueueAsync(kActivationDidComplete, nullptr);
}

void SessionDelegater::sessionReachabilityDidChange(const SessionPtr&) {
  postNotificationOnMainQueueAsync(kReachabilityDidChange, nullptr);
}

void SessionDelegater::didReceiveApplicationContext(const SessionPtr&, const Dictionary&) {
  postNotificationOnMainQueueAsync(
      kDataDidFlow, std::make_shared<CommandStatus>(Command::updateAppContext, Phrase::received));
}

void SessionDelegater::didReceiveMessage(const SessionPtr&, const Dictionary&) {
  postNotificationOnMainQueueAsync(kDataDidFlow,
                                   std::make_shared<CommandStatus>(Command::sendMessage, Phrase::received));
}

void SessionDelegater::didReceiveMessage(const SessionPtr& session, const Dictionary& message,
                                         watchconnectivity::ReplyHandler replyHandler) {
  // The reply is the received message itself, sent after the status is queued.
  didReceiveMessage(session, message);
  if (replyHandler) replyHandler(message);
}

void SessionDelegater::didReceiveMessageData(const SessionPtr&, const foundation::Data&) {
  postNotificationOnMainQueueAsync(
      kDataDidFlow, std::make_shared<CommandStatus>(Command::sendMessageData, Phrase::received));
}

void SessionDelegater::didReceiveMessageData(const SessionPtr& session, const foundation::Data& data,
                                             watchconnectivity::DataReplyHandler replyHandler) {
  didReceiveMessageData(session, data);
  // The reply is the received data unchanged.
  if (replyHandler) replyHandler(data);
}

void SessionDelegater::didReceiveUserInfo(const SessionPtr&, const Dictionary& userInfo) {
  auto found = userInfo.find(PayloadKey::isCurrentComplicationInfo);
  // A missing key, a non-bool value or false all count as a plain user-info transfer.
  const bool complication = found != userInfo.end() && found->second.isBool() && found->second.boolValue();
  postNotificationOnMainQueueAsync(
      kDataDidFlow,
      std::make_shared<CommandStatus>(
          complication ? Command::transferCurrentComplicationUserInfo : Command::transferUserInfo,
          Phrase::received));
}

void SessionDelegater::didFinishUserInfoTransfer(
    const SessionPtr&, const std::shared_ptr<watchconnectivity::SessionUserInfoTransfer>& transfer,
    const std::optional<foundation::Error>& error) {
  // A null transfer counts as a plain transfer.
  auto status = std::make_shared<CommandStatus>(transfer && transfer->isCurrentComplicationInfo()
                                                    ? Command::transferCurrentComplicationUserInfo
                                                    : Command::transferUserInfo,
                                                Phrase::finished);
  // The phase stays finished on failure, so observers tell a failure only by errorMessage.
  if (error) status->errorMessage = error->localizedDescription;
  postNotificationOnMainQueueAsync(kDataDidFlow, std::move(status));
}

void SessionDelegater::didReceiveFile(const SessionPtr&, const watchconnectivity::SessionFile& file) {
  auto status = std::make_shared<CommandStatus>(Command::transferFile, Phrase::received);
  status->file = file;
  // Observers must see the file before this returns: the system removes it afterwards. Posting from the main
  // thread runs inline rather than waiting on itself.
  foundation::DispatchQueue::main().sync([&status] { post(kDataDidFlow, status); });
}

void SessionDelegater::didFinishFileTransfer(
    const SessionPtr&, const std::shared_ptr<watchconnectivity::SessionFileTransfer>& transfer,
    const std::optional<foundation::Error>& error) {
  auto status = std::make_shared<CommandStatus>(Command::transferFile, Phrase::finished);
  // On error fileTransfer stays null; on success it carries the transfer and errorMessage stays
  // empty.
  if (error) {
    status->errorMessage = error->localizedDescription;
  } else {
    status->fileTransfer = transfer;
  }
  postNotificationOnMainQueueAsync(kDataDidFlow, std::move(status));
}

void SessionDelegater::sessionDidBecomeInactive(const SessionPtr& session) {
  // The activation state is logged as its number.
  foundation::printDebug("sessionDidBecomeInactive(_:): activationState = " +
                         std::to_string(static_cast<long>(session->activationState())));
}

// Activating again right after deactivation keeps the session receiving events.
void SessionDelegater::sessionDidDeactivate(const SessionPtr& session) { session->activateSession(); }

void SessionDelegater::sessionWatchStateDidChange(const SessionPtr& session) {
  foundation::printDebug("sessionWatchStateDidChange(_:): activationState = " +
                         std::to_string(static_cast<long>(session->activationState())));
}

}  // namespace tesvane
