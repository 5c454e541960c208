/*
 * Implements the phone's side of a watch session, with an in-process SimulatedWatch as the
 * counterpart. Outgoing sends and transfers are checked and then recorded on that watch. The
 * watch-side entry points, such as watchSend, setReachable and deactivate, turn into delegate
 * callbacks. Every delegate call and every send or reply handler is posted to the session's serial
 * delivery queue, so they run one at a time in the order they were posted. The flags are guarded
 * by mutex_, which is held only around reads and writes and never while a callback runs. A
 * process-wide default session and a support override live in function-local statics behind a
 * separate mutex.
 */
#include "platform/watchconnectivity/Session.h"

#include <atomic>
#include <sstream>

#include "platform/foundation/Console.h"
#include "platform/uikit/Device.h"

namespace watchconnectivity {

namespace {

// Guards both statics below, and is shared by every static entry point so that the slot and the
// override are never read half-set.
std::mutex& defaultMutex() {
  static std::mutex m;
  return m;
}
// Empty until the first defaultSession call. resetForTesting empties it again.
std::shared_ptr<Session>& defaultSlot() {
  static std::shared_ptr<Session> session;
  return session;
}
// When engaged, it replaces the device check in isSupported. When empty, the idiom decides.
std::optional<bool>& supportedOverride() {
  static std::optional<bool> supported;
  return supported;
}

// Used only to build readable log lines for the simulated watch.
std::string json(const Dictionary& d) { return foundation::Value(d).toJson(); }

}  // namespace

foundation::Error makeError(ErrorCode code, std::string description) {
  return foundation::Error{kErrorDomain, code, std::move(description)};
}

bool Session::isSupported() {
  std::lock_guard lock(defaultMutex());
  // An engaged override wins even on an iPad, so tests can exercise the unsupported path on any
  // device.
  if (supportedOverride()) return *supportedOverride();
  return uikit::Device::currentDevice().userInterfaceIdiom() != uikit::UserInterfaceIdiom::pad;
}

std::shared_ptr<Session> Session::defaultSession() {
  std::lock_guard lock(defaultMutex());
  // Created lazily under the lock, so concurrent first callers get the same instance.
  if (!defaultSlot()) defaultSlot() = std::make_shared<Session>();
  return defaultSlot();
}

void Session::resetForTesting() {
  std::lock_guard lock(defaultMutex());
  // Callers that still hold the old shared_ptr keep that session alive. Only the next
  // defaultSession call gets a fresh one with default flags.
  defaultSlot().reset();
}

void Session::setSupportedForTesting(std::optional<bool> supported) {
  std::lock_guard lock(defaultMutex());
  supportedOverride() = supported;
}

// Each session gets its own serial queue, so callbacks from two sessions do not share an ordering.
Session::Session() : deliveryQueue_(foundation::DispatchQueue::serial("watchconnectivity.delivery")) {}

std::shared_ptr<SessionDelegate> Session::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void Session::setDelegate(std::weak_ptr<SessionDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

void Session::toDelegate(std::function<void(SessionDelegate&, const std::shared_ptr<Session>&)> callback) {
  // Captures the session weakly, so a queued callback neither keeps the session alive nor runs
  // after it is destroyed. The delegate is looked up when the task runs, not when it is posted.
  std::weak_ptr<Session> weak = weak_from_this();
  deliveryQueue_->async([weak, callback = std::move(callback)] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate()) callback(*delegate, self);
  });
}

void Session::activateSession() {
  if (!isSupported()) {
    // An unsupported device never changes state_: the delegate hears notActivated with
    // sessionNotSupported, and the state stays whatever it was.
    toDelegate([](SessionDelegate& d, const std::shared_ptr<Session>& s) {
      d.activationDidCompleteWithState(s, ActivationState::notActivated,
                                       makeError(sessionNotSupported, "Watch sessions are not supported."));
    });
    return;
  }
  {
    std::lock_guard lock(mutex_);
    state_ = ActivationState::activated;
  }
  // Reads the state when the callback runs rather than when it is posted. If deactivate runs in
  // between, the delegate sees that later state.
  toDelegate([](SessionDelegate& d, const std::shared_ptr<Session>& s) {
    d.activationDidCompleteWithState(s, s->activationState(), std::nullopt);
  });
}

ActivationState Session::activationState() const {
  std::lock_guard lock(mutex_);
  return state_;
}

bool Session::isPaired() const {
  std::lock_guard lock(mutex_);
  return paired_;
}

bool Session::isWatchAppInstalled() const {
  std::lock_guard lock(mutex_);
  // A watch can only count as installed while it is paired. Clearing paired_ therefore hides
  // installed_ without changing it.
  return paired_ && installed_;
}

bool Session::isReachable() const {
  std::lock_guard lock(mutex_);
  // Every condition must hold. For example, an activated, paired and installed session with
  // reachable_ false reports false.
  return state_ == ActivationState::activated && paired_ && installed_ && reachable_;
}

std::string Session::description() const {
  std::lock_guard lock(mutex_);
  std::ostringstream s;
  // The state prints as its number and the bools as 1 or 0, for example "<WCSession
  // activationState=2 paired=1 watchAppInstalled=1 reachable=1>".
  s << "<WCSession activationState=" << static_cast<long>(state_) << " paired=" << paired_
    << " watchAppInstalled=" << installed_ << " reachable=" << reachable_ << ">";
  return s.str();
}

// Checks run in a fixed order and the first failure is reported. A session that is both not
// activated and unpaired yields sessionNotActivated. The property-list test comes last.
std::optional<foundation::Error> Session::sendFailure(const Dictionary& message) const {
  std::lock_guard lock(mutex_);
  if (state_ != ActivationState::activated)
    return makeError(sessionNotActivated, "The session is not activated.");
  if (!paired_) return makeError(deviceNotPaired, "No watch is paired.");
  if (!installed_) return makeError(watchAppNotInstalled, "The watch app is not installed.");
  if (!reachable_) return makeError(notReachable, "The watch is not reachable.");
  if (!foundation::Value(message).isPropertyList()) {
    return makeError(invalidParameter, "The message is not a property list.");
  }
  return std::nullopt;
}

void Session::sendMessage(const Dictionary& message, ReplyHandler replyHandler, ErrorHandler errorHandler) {
  // Takes a copy of the queue pointer so that the timeout lambda below can hold the queue itself,
  // not the session.
  auto queue = deliveryQueue_;
  if (auto failure = sendFailure(message)) {
    // Even a failure found right away is posted, so the error handler never runs inside the caller
    // of sendMessage.
    if (errorHandler) queue->async([errorHandler, error = *failure] { errorHandler(error); });
    return;
  }
  if (!replyHandler) {
    // A fire-and-forget message is only recorded on the watch. No handler runs when it succeeds.
    // The shared_from_this capture keeps the session alive until the task runs, which requires the
    // session to be owned by a shared_ptr.
    queue->async([this, self = shared_from_this(), message] { watch_.receive("message", message); });
    return;
  }
  // Exactly one of the handlers runs: whichever of the answer and the time-out comes first.
  auto settled = std::make_shared<std::atomic<bool>>(false);
  // Shared by the error answer and the time-out. Whichever calls exchange first sets settled, and
  // every later call returns at once.
  auto fail = [settled, errorHandler](const foundation::Error& error) {
    if (settled->exchange(true)) return;
    if (errorHandler) errorHandler(error);
  };
  double timeout = 0;
  {
    std::lock_guard lock(mutex_);
    // The time-out is read once, at send time, so a later setReplyTimeout does not affect requests
    // already pending.
    timeout = replyTimeout_;
  }
  // The watch's answer is taken when the task runs. A silence answer matches neither branch, so
  // only the time-out below can settle the request.
  queue->async([this, self = shared_from_this(), message, settled, replyHandler, fail] {
    const SimulatedWatch::Answer answer = watch_.answerRequest(message);
    if (answer.kind == SimulatedWatch::Answer::Kind::reply) {
      if (!settled->exchange(true)) replyHandler(answer.reply);
    } else if (answer.kind == SimulatedWatch::Answer::Kind::error) {
      fail(makeError(deliveryFailed, answer.error));
    }
  });
  // The timer fires on the main queue and then posts back to the delivery queue, so fail runs in
  // order with the reply task. For example, with the default 10 seconds and a silent watch, the
  // error handler receives messageReplyTimedOut after about 10 seconds. After a reply, the timer
  // still fires but does nothing.
  foundation::DispatchQueue::main().asyncAfter(timeout, [queue, fail] {
    queue->async([fail] { fail(makeError(messageReplyTimedOut, "The watch did not reply in time.")); });
  });
}

std::shared_ptr<SessionUserInfoTransfer> Session::transferUserInfo(Dictionary userInfo) {
  watch_.receive("user info", userInfo);
  return std::make_shared<SessionUserInfoTransfer>(std::move(userInfo), false);
}

std::shared_ptr<SessionUserInfoTransfer> Session::transferCurrentComplicationUserInfo(Dictionary userInfo) {
  watch_.receive("complication user info", userInfo);
  return std::make_shared<SessionUserInfoTransfer>(std::move(userInfo), true);
}

std::shared_ptr<SessionFileTransfer> Session::transferFile(std::string fileURL, Dictionary metadata) {
  watch_.receive("file " + fileURL, metadata);
  return std::make_shared<SessionFileTransfer>(SessionFile{std::move(fileURL), std::move(metadata)});
}

void Session::setReplyTimeout(double seconds) {
  std::lock_guard lock(mutex_);
  replyTimeout_ = seconds;
}

// Takes a pointer to one of the bool members so that the three setters share one locked
// compare-and-set.
bool Session::changeFlag(bool Session::*flag, bool value) {
  std::lock_guard lock(mutex_);
  if (this->*flag == value) return false;
  this->*flag = value;
  return true;
}

void Session::setPaired(bool paired) {
  // No callback is posted when the value is unchanged, so repeated calls with the same value
  // notify the delegate once at most.
  if (!changeFlag(&Session::paired_, paired)) return;
  toDelegate([](SessionDelegate& d, const std::shared_ptr<Session>& s) { d.sessionWatchStateDidChange(s); });
}

void Session::setWatchAppInstalled(bool installed) {
  if (!changeFlag(&Session::installed_, installed)) return;
  toDelegate([](SessionDelegate& d, const std::shared_ptr<Session>& s) { d.sessionWatchStateDidChange(s); });
}

void Session::setReachable(bool reachable) {
  if (!changeFlag(&Session::reachable_, reachable)) return;
  toDelegate(
      [](SessionDelegate& d, const std::shared_ptr<Session>& s) { d.sessionReachabilityDidChange(s); });
}

void Session::deactivate() {
  {
    std::lock_guard lock(mutex_);
    // Deactivating a session that is not activated is a no-op. It posts nothing.
    if (state_ != ActivationState::activated) return;
    state_ = ActivationState::inactive;
  }
  toDelegate([](SessionDelegate& d, const std::shared_ptr<Session>& s) { d.sessionDidBecomeInactive(s); });
  // This second task is posted after the inactive callback on the same serial queue, so
  // sessionDidBecomeInactive always runs before sessionDidDeactivate.
  std::weak_ptr<Session> weak = weak_from_this();
  deliveryQueue_->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->mutex_);
      self->state_ = ActivationState::notActivated;
    }
    if (auto delegate = self->delegate()) delegate->sessionDidDeactivate(self);
  });
}

bool Session::watchSend(const Dictionary& message, std::function<void(Dictionary)> onReply) {
  // isReachable also requires the activated state, so this one check covers both the not-activated
  // and the unreachable refusal.
  if (!isReachable()) {
    foundation::print("watch session: the watch's message was not delivered (not reachable)");
    return false;
  }
  watch_.note("watch sent " + json(message));
  if (!onReply) {
    toDelegate([message](SessionDelegate& d, const std::shared_ptr<Session>& s) {
      d.didReceiveMessage(s, message);
    });
    return true;
  }
  std::weak_ptr<Session> weak = weak_from_this();
  auto answered = std::make_shared<std::atomic<bool>>(false);
  // The delegate may call this from any queue and more than once. The atomic exchange lets only
  // the first call through. The weak capture means a handler the delegate keeps does not keep the
  // session alive.
  ReplyHandler reply = [weak, answered, onReply](Dictionary answer) {
    if (answered->exchange(true)) {
      foundation::print("watch session: a second reply to one message was ignored");
      return;
    }
    auto self = weak.lock();
    if (!self) return;
    self->watch_.note("phone replied " + json(answer));
    // The reply is posted rather than run on the caller's thread, so onReply always runs on the
    // delivery queue.
    self->deliveryQueue_->async([onReply, answer = std::move(answer)] { onReply(answer); });
  };
  toDelegate([message, reply](SessionDelegate& d, const std::shared_ptr<Session>& s) {
    d.didReceiveMessage(s, message, reply);
  });
  return true;
}

bool Session::watchSendData(const foundation::Data& data, std::function<void(foundation::Data)> onReply) {
  // Unlike watchSend, a refusal here prints nothing and writes nothing to the watch's log.
  if (!isReachable()) return false;
  if (!onReply) {
    toDelegate(
        [data](SessionDelegate& d, const std::shared_ptr<Session>& s) { d.didReceiveMessageData(s, data); });
    return true;
  }
  auto answered = std::make_shared<std::atomic<bool>>(false);
  auto queue = deliveryQueue_;
  // Holds the queue rather than the session, so a reply still reaches onReply after the session is
  // gone. Nothing is noted on the watch.
  DataReplyHandler reply = [answered, onReply, queue](foundation::Data answer) {
    if (answered->exchange(true)) return;
    queue->async([onReply, answer = std::move(answer)] { onReply(answer); });
  };
  toDelegate([data, reply](SessionDelegate& d, const std::shared_ptr<Session>& s) {
    d.didReceiveMessageData(s, data, reply);
  });
  return true;
}

void Session::watchUpdateApplicationContext(const Dictionary& context) {
  toDelegate([context](SessionDelegate& d, const std::shared_ptr<Session>& s) {
    d.didReceiveApplicationContext(s, context);
  });
}

void Session::watchTransferUserInfo(const Dictionary& userInfo) {
  toDelegate([userInfo](SessionDelegate& d, const std::shared_ptr<Session>& s) {
    d.didReceiveUserInfo(s, userInfo);
  });
}

void Session::watchTransferFile(const SessionFile& file) {
  toDelegate([file](SessionDelegate& d, const std::shared_ptr<Session>& s) { d.didReceiveFile(s, file); });
}

void Session::finishTransfer(const std::shared_ptr<SessionUserInfoTransfer>& transfer,
                             std::optional<foundation::Error> error) {
  // The flag is cleared before the callback is posted, so the delegate already sees
  // isTransferring() false.
  transfer->setTransferring(false);
  toDelegate([transfer, error](SessionDelegate& d, const std::shared_ptr<Session>& s) {
    d.didFinishUserInfoTransfer(s, transfer, error);
  });
}

void Session::finishTransfer(const std::shared_ptr<SessionFileTransfer>& transfer,
                             std::optional<foundation::Error> error) {
  transfer->setTransferring(false);
  toDelegate([transfer, error](SessionDelegate& d, const std::shared_ptr<Session>& s) {
    d.didFinishFileTransfer(s, transfer, error);
  });
}

}  // namespace watchconnectivity
