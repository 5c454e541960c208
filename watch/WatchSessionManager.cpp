/*
 * Keeps one process-wide session manager that owns the platform's default watch session where one
 * is supported. It activates the session with itself as delegate and passes incoming messages to
 * the phone-side receiver. Both receivers are held weakly under one mutex, so session callbacks
 * can read them while the phone sets them. Outgoing messages go only through a session that is
 * paired, has the app installed and is reachable.
 */
#include "watch/WatchSessionManager.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/ConsoleLevels.h"

namespace tesvane {

namespace {

std::mutex& sharedMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<WatchSessionManager>& sharedSlot() {
  static std::shared_ptr<WatchSessionManager> manager;
  return manager;
}

// Null where watch sessions are unsupported, and every method then leaves the session alone.
std::shared_ptr<watchconnectivity::Session> sessionIfSupported() {
  if (!watchconnectivity::Session::isSupported()) return nullptr;
  return watchconnectivity::Session::defaultSession();
}

}  // namespace

// Same lazy, locked creation as the phone manager. The session is chosen once, in the constructor.
std::shared_ptr<WatchSessionManager> WatchSessionManager::shared() {
  std::lock_guard lock(sharedMutex());
  if (!sharedSlot()) sharedSlot() = std::make_shared<WatchSessionManager>();
  return sharedSlot();
}

void WatchSessionManager::resetForTesting() {
  std::lock_guard lock(sharedMutex());
  sharedSlot().reset();
}

WatchSessionManager::WatchSessionManager() : session_(sessionIfSupported()) {}

std::shared_ptr<WatchOSDelegate> WatchSessionManager::watchOSDelegate() const {
  std::lock_guard lock(mutex_);
  return watchOSDelegate_.lock();
}

void WatchSessionManager::setWatchOSDelegate(std::weak_ptr<WatchOSDelegate> delegate) {
  std::lock_guard lock(mutex_);
  watchOSDelegate_ = std::move(delegate);
}

std::shared_ptr<iOSDelegate> WatchSessionManager::iOSDelegate() const {
  std::lock_guard lock(mutex_);
  return iOSDelegate_.lock();
}

void WatchSessionManager::setIOSDelegate(std::weak_ptr<tesvane::iOSDelegate> delegate) {
  std::lock_guard lock(mutex_);
  iOSDelegate_ = std::move(delegate);
}

// Reachability is checked separately in `sendMessage`, because a paired watch with the app can
// still be out of reach.
std::shared_ptr<watchconnectivity::Session> WatchSessionManager::validSession() const {
  if (session_ && session_->isPaired() && session_->isWatchAppInstalled()) return session_;
  return nullptr;
}

// Must run while the manager is owned by a shared_ptr, or the session gets an empty delegate.
// Later activations come from `sessionDidDeactivate`.
void WatchSessionManager::startSession() {
  if (!session_) return;
  session_->setDelegate(weak_from_this());
  session_->activateSession();
}

void WatchSessionManager::sendMessage(const WatchDictionary& message,
                                      watchconnectivity::ReplyHandler replyHandler,
                                      watchconnectivity::ErrorHandler errorHandler) {
  auto session = validSession();
  // When a message is dropped here neither handler runs: a `sendRequest` promise stays pending,
  // and a fire-and-forget message is lost without a log line.
  if (!session || !session->isReachable()) return;
  session->sendMessage(message, std::move(replyHandler), std::move(errorHandler));
}

void WatchSessionManager::activationDidCompleteWithState(const std::shared_ptr<watchconnectivity::Session>&,
                                                         watchconnectivity::ActivationState state,
                                                         const std::optional<foundation::Error>& error) {
  const std::string line =
      "activationDidCompleteWith activationState:" + std::to_string(static_cast<long>(state)) +
      " error:" + (error ? error->localizedDescription : std::string("nil"));
  // A failed activation is worth a user's eye; a good one is a developer's trace.
  if (error) {
    foundation::print(line);
  } else {
    foundation::printDebug(line);
  }
}

void WatchSessionManager::sessionDidBecomeInactive(
    const std::shared_ptr<watchconnectivity::Session>& session) {
  foundation::printDebug("sessionDidBecomeInactive: " + session->description());
}

void WatchSessionManager::sessionDidDeactivate(const std::shared_ptr<watchconnectivity::Session>& session) {
  foundation::printDebug("sessionDidDeactivate: " + session->description());
  // The user may have switched to another watch: the session has to be activated for it.
  if (session_) session_->activateSession();
}

// A message that expects no reply is passed on with a null handler, so receivers can tell the two
// kinds apart.
void WatchSessionManager::didReceiveMessage(const std::shared_ptr<watchconnectivity::Session>& session,
                                            const WatchDictionary& message) {
  deliver(session, message, nullptr);
}

void WatchSessionManager::didReceiveMessage(const std::shared_ptr<watchconnectivity::Session>& session,
                                            const WatchDictionary& message,
                                            watchconnectivity::ReplyHandler replyHandler) {
  deliver(session, message, std::move(replyHandler));
}

void WatchSessionManager::deliver(const std::shared_ptr<watchconnectivity::Session>& session,
                                  const WatchDictionary& message, WatchReplyHandler replyHandler) {
  // The receiver is locked once, so it stays alive for this call even if its owner releases it
  // meanwhile.
  auto receiver = iOSDelegate();
  if (!receiver) {
    foundation::print("watch: a message arrived before the phone listened; dropped");
    return;
  }
  receiver->messageReceived(session, message, std::move(replyHandler));
}

}  // namespace tesvane
