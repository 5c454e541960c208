/*
 * Tests the simulated watch connectivity Session, its reply Promise and WatchSessionManager, all
 * under the virtual clock. SessionTest attaches a Recorder delegate that logs each callback with
 * the label of the queue it ran on. Its send helper collects reply and error outcomes into a
 * shared vector, so handlers that fire later still have somewhere to write. Tests activate the
 * session, drive it from the simulated watch or script the watch's answers, advance virtual time
 * past the reply timeout and compare what was recorded. WatchSessionManagerTest resets the shared
 * manager around each test so every test starts from a fresh singleton.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/watchconnectivity/Promise.h"
#include "platform/watchconnectivity/Session.h"
#include "support/ScopedWatchSession.h"
#include "support/VirtualClockTest.h"
#include "watch/WatchSessionManager.h"

namespace {

using foundation::Value;
using watchconnectivity::Dictionary;
using watchconnectivity::Session;
using watchconnectivity::SimulatedWatch;

// Records what reaches a session delegate and on which queue.
struct Recorder : watchconnectivity::SessionDelegate {
  std::vector<std::string> events;
  std::vector<std::string> queues;
  // Holds the reply handler of the latest request, so a test can answer it later and more than
  // once.
  watchconnectivity::ReplyHandler lastReply;
  void note(const std::string& e) {
    events.push_back(e);
    queues.push_back(foundation::DispatchQueue::currentLabel());
  }
  void activationDidCompleteWithState(const std::shared_ptr<Session>&, watchconnectivity::ActivationState s,
                                      const std::optional<foundation::Error>& e) override {
    // The state is printed as its integer value and a present error adds " error", so tests
    // compare strings such as "activated 2" and "activated 0 error".
    note("activated " + std::to_string(static_cast<long>(s)) + (e ? " error" : ""));
  }
  void sessionDidBecomeInactive(const std::shared_ptr<Session>&) override { note("inactive"); }
  void sessionDidDeactivate(const std::shared_ptr<Session>&) override { note("deactivated"); }
  void sessionReachabilityDidChange(const std::shared_ptr<Session>&) override { note("reachability"); }
  void didReceiveMessage(const std::shared_ptr<Session>&, const Dictionary& m) override {
    note("message " + Value(m).toJson());
  }
  void didReceiveMessage(const std::shared_ptr<Session>&, const Dictionary& m,
                         watchconnectivity::ReplyHandler reply) override {
    note("request " + Value(m).toJson());
    lastReply = std::move(reply);
  }
};

class SessionTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    session_->setDelegate(recorder_);
  }
  void TearDown() override {
    // Running past the default reply timeout lets pending requests time out and deliver their
    // outcomes before the session goes away.
    runFor(Session::kDefaultReplyTimeout + 1);
    VirtualClockTest::TearDown();
  }
  // Sends with both handlers; the outcome as one line ("" while none).
  std::shared_ptr<std::vector<std::string>> send(const Dictionary& message, bool withReply = true) {
    // Held by shared_ptr because the handlers run during later runFor calls, after send has
    // returned.
    auto outcomes = std::make_shared<std::vector<std::string>>();
    session_->sendMessage(
        message,
        withReply ? watchconnectivity::ReplyHandler(
                        [outcomes](Dictionary r) { outcomes->push_back("reply " + Value(r).toJson()); })
                  : nullptr,
        [outcomes](foundation::Error e) { outcomes->push_back("error " + std::to_string(e.code)); });
    return outcomes;
  }

  testing_support::ScopedWatchSession scoped_;
  std::shared_ptr<Session> session_ = scoped_.session();
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(SessionTest, ActivationAndDeliveryRunOnTheDeliveryQueue) {
  EXPECT_EQ(session_->activationState(), watchconnectivity::ActivationState::notActivated);
  EXPECT_FALSE(session_->isReachable());
  session_->activateSession();
  runUntilIdle();
  ASSERT_EQ(recorder_->events, (std::vector<std::string>{"activated 2"}));
  // The activation callback, like the later message delivery, runs on the delivery queue rather
  // than on main.
  EXPECT_EQ(recorder_->queues.front(), "watchconnectivity.delivery");
  EXPECT_TRUE(session_->isReachable());

  EXPECT_TRUE(session_->watchSend({{"request", Value(2)}}));
  runUntilIdle();
  EXPECT_EQ(recorder_->events.back(), R"(message {"request":2})");
  EXPECT_EQ(recorder_->queues.back(), "watchconnectivity.delivery");
}

TEST_F(SessionTest, EveryRequestGetsExactlyOneOutcome) {
  session_->activateSession();
  runUntilIdle();
  struct Case {
    const char* name;
    std::optional<SimulatedWatch::Answer> answer;
    std::function<void(Session&)> before;
    std::string expected;
  };
  // Each case first restores reachability, pairing and app installation, then either scripts the
  // watch's answer or breaks one condition, so only one thing differs from a good send. The
  // expected line is the single outcome; a second one would make the vector longer and fail the
  // comparison.
  const std::vector<Case> cases = {
      {"reply", SimulatedWatch::Answer::replyWith({{"data", Value(3)}}), nullptr, R"(reply {"data":3})"},
      {"watch fails", SimulatedWatch::Answer::failWith("busy"), nullptr, "error 7014"},
      {"silence times out", SimulatedWatch::Answer::silence(), nullptr, "error 7012"},
      {"unreachable", std::nullopt, [](Session& s) { s.setReachable(false); }, "error 7007"},
      {"not paired", std::nullopt, [](Session& s) { s.setPaired(false); }, "error 7005"},
      {"app missing", std::nullopt, [](Session& s) { s.setWatchAppInstalled(false); }, "error 7006"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_->setReachable(true);
    session_->setPaired(true);
    session_->setWatchAppInstalled(true);
    if (c.answer) session_->watch().scriptAnswer(*c.answer);
    if (c.before) c.before(*session_);
    auto outcomes = send({{"request", Value(1)}});
    // Waiting past the reply timeout gives the silent watch time to produce its timeout error and
    // gives any duplicate outcome time to appear.
    runFor(Session::kDefaultReplyTimeout + 1);
    EXPECT_EQ(*outcomes, std::vector<std::string>{c.expected});
  }
  // A message that is not a property list never leaves.
  session_->setWatchAppInstalled(true);
  // The null Value makes the message invalid; even without a reply handler the error handler
  // receives exactly one error.
  auto outcomes = send({{"bad", Value()}}, false);
  runUntilIdle();
  EXPECT_EQ(*outcomes, std::vector<std::string>{"error 7008"});
}

TEST_F(SessionTest, MessagesWithoutReplyReachTheWatchAndFailOnlyWhenUndeliverable) {
  session_->activateSession();
  runUntilIdle();
  auto delivered = send({{"request", Value(2)}, {"data", Value(4)}}, false);
  // Waiting past the timeout shows that a delivered message without a reply produces no outcome at
  // all.
  runFor(Session::kDefaultReplyTimeout + 1);
  EXPECT_TRUE(delivered->empty());
  ASSERT_EQ(session_->watch().received().size(), 1u);
  // toJson prints keys in sorted order whatever the insertion order, so "data" comes before
  // "request".
  EXPECT_EQ(Value(session_->watch().received()[0]).toJson(), R"({"data":4,"request":2})");
}

TEST_F(SessionTest, TheWatchHearsOnlyTheFirstReplyToItsRequest) {
  session_->activateSession();
  runUntilIdle();
  std::vector<std::string> replies;
  ASSERT_TRUE(session_->watchSend({{"request", Value(3)}},
                                  [&](Dictionary r) { replies.push_back(Value(r).toJson()); }));
  runUntilIdle();
  ASSERT_TRUE(recorder_->lastReply);
  // The console is captured before the replies so the report of the second call can be checked,
  // while the watch's handler sees only the first dictionary.
  foundation::ConsoleCapture console;
  recorder_->lastReply({{"data", Value(Value::Array{})}});
  recorder_->lastReply({{"data", Value(1)}});
  runUntilIdle();
  EXPECT_EQ(replies, std::vector<std::string>{R"({"data":[]})"});
  EXPECT_TRUE(console.contains("second reply"));
}

TEST_F(SessionTest, DeactivationTellsTheDelegateAndEndsReachability) {
  session_->activateSession();
  runUntilIdle();
  session_->deactivate();
  runUntilIdle();
  // Deactivation reaches the delegate as inactive followed by deactivated; afterwards the state is
  // back to notActivated and watchSend returns false.
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"activated 2", "inactive", "deactivated"}));
  EXPECT_EQ(session_->activationState(), watchconnectivity::ActivationState::notActivated);
  EXPECT_FALSE(session_->watchSend({{"request", Value(1)}}));
}

TEST_F(SessionTest, UnsupportedDevicesNeverActivate) {
  // With support switched off, activation still reports to the delegate, with state 0 and an
  // error, and the session never becomes reachable.
  Session::setSupportedForTesting(false);
  session_->activateSession();
  runUntilIdle();
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"activated 0 error"}));
  EXPECT_FALSE(session_->isReachable());
}

// ---- The promise the replies use.

using Promise = watchconnectivity::Promise<Dictionary>;

TEST_F(SessionTest, PromiseStepsRunInOrderOnTheMainQueueAndErrorsSkipToTheEnd) {
  std::vector<std::string> steps;
  Promise::Resolve resolveFirst;
  Promise::Resolve resolveSecond;
  // The executor only stores resolve, so the test decides when the first promise settles.
  Promise first([&](auto resolve, auto) { resolveFirst = resolve; });
  first
      .then([&](const Dictionary& d) {
        steps.push_back("one " + Value(d).toJson() + " on " + foundation::DispatchQueue::currentLabel());
      })
      .then([&](const Dictionary&) { return Promise([&](auto resolve, auto) { resolveSecond = resolve; }); })
      .then([&](const Dictionary& d) { steps.push_back("two " + Value(d).toJson()); })
      .catchError([&](const foundation::Error&) { steps.push_back("error"); });
  runUntilIdle();
  // Nothing runs while the first promise is pending, even after every queue has drained.
  EXPECT_TRUE(steps.empty());
  // Resolved from a global queue, yet the step reports main, so the promise hops to the main queue
  // to run its steps.
  foundation::DispatchQueue::global().async([&] { resolveFirst({{"a", Value(1)}}); });
  runUntilIdle();
  ASSERT_EQ(steps, std::vector<std::string>{R"(one {"a":1} on main)"});
  resolveSecond({{"b", Value(2)}});
  runUntilIdle();
  EXPECT_EQ(steps, (std::vector<std::string>{R"(one {"a":1} on main)", R"(two {"b":2})"}));

  std::vector<std::string> failed;
  // A rejection skips the then step and goes straight to catchError, which receives the error's
  // localizedDescription.
  Promise([](auto, auto reject) {
    reject(foundation::Error{"d", 5, "five"});
  }).then([&](const Dictionary&) {
      failed.push_back("step");
    }).catchError([&](const foundation::Error& e) { failed.push_back(e.localizedDescription); });
  runUntilIdle();
  EXPECT_EQ(failed, std::vector<std::string>{"five"});
}

// ---- The phone's session owner.

class WatchSessionManagerTest : public SessionTest {
 protected:
  // Records each message as JSON, marked "+reply" when the manager passed a reply handler along.
  struct Receiver : tesvane::iOSDelegate {
    std::vector<std::string> messages;
    void messageReceived(const std::shared_ptr<Session>&, const Dictionary& message,
                         tesvane::WatchReplyHandler reply) override {
      messages.push_back(Value(message).toJson() + (reply ? " +reply" : ""));
    }
  };
  void SetUp() override {
    SessionTest::SetUp();
    // Resetting before shared() makes each test build a new manager instead of reusing one left
    // over from an earlier test.
    tesvane::WatchSessionManager::resetForTesting();
    manager_ = tesvane::WatchSessionManager::shared();
  }
  void TearDown() override {
    tesvane::WatchSessionManager::resetForTesting();
    SessionTest::TearDown();
  }
  std::shared_ptr<tesvane::WatchSessionManager> manager_;
  std::shared_ptr<Receiver> receiver_ = std::make_shared<Receiver>();
};

TEST_F(WatchSessionManagerTest, SendsOnlyToAReachableWatchAndTellsNoOneOtherwise) {
  manager_->startSession();
  runUntilIdle();
  session_->setReachable(false);
  int handlers = 0;
  // With the watch unreachable, the manager neither sends nor calls either handler, even after the
  // reply timeout has passed.
  manager_->sendMessage(
      {{"request", Value(2)}}, [&](Dictionary) { ++handlers; }, [&](foundation::Error) { ++handlers; });
  runFor(Session::kDefaultReplyTimeout + 1);
  EXPECT_EQ(handlers, 0);
  EXPECT_TRUE(session_->watch().received().empty());

  session_->setReachable(true);
  // Once the watch is reachable, a send with no handlers at all still reaches it.
  manager_->sendMessage({{"request", Value(2)}}, nullptr, nullptr);
  runUntilIdle();
  EXPECT_EQ(session_->watch().received().size(), 1u);
}

TEST_F(WatchSessionManagerTest, MessagesReachTheReceiverOnceItListens) {
  foundation::ConsoleCapture console;
  manager_->startSession();
  runUntilIdle();
  // The manager prints the activation result, with the state as a number and error:nil when there
  // is none.
  EXPECT_TRUE(console.contains("activationDidCompleteWith activationState:2 error:nil"));
  session_->watchSend({{"request", Value(8)}});
  runUntilIdle();
  // A message that arrives before any iOS delegate is set is dropped, and the drop is printed.
  EXPECT_TRUE(console.contains("dropped"));

  manager_->setIOSDelegate(receiver_);
  session_->watchSend({{"request", Value(8)}});
  session_->watchSend({{"request", Value(1)}}, [](Dictionary) {});
  runUntilIdle();
  // Messages reach the receiver in order, and only the one sent with a reply handler arrives with
  // one.
  EXPECT_EQ(receiver_->messages, (std::vector<std::string>{R"({"request":8})", R"({"request":1} +reply)"}));
}

TEST_F(WatchSessionManagerTest, ADeactivatedSessionIsActivatedAgain) {
  manager_->startSession();
  runUntilIdle();
  // The manager reacts to deactivation by activating again, so the state returns to activated and
  // the watch is reachable.
  session_->deactivate();
  runUntilIdle();
  EXPECT_EQ(session_->activationState(), watchconnectivity::ActivationState::activated);
  EXPECT_TRUE(session_->isReachable());
}

TEST_F(WatchSessionManagerTest, WithoutSessionSupportNothingStartsOrSends) {
  Session::setSupportedForTesting(false);
  // The manager is rebuilt after support is turned off, so shared() runs with no session support.
  tesvane::WatchSessionManager::resetForTesting();
  auto manager = tesvane::WatchSessionManager::shared();
  EXPECT_FALSE(manager->session());
  EXPECT_FALSE(manager->validSession());
  manager->startSession();
  int handlers = 0;
  manager->sendMessage(
      {{"request", Value(2)}}, [&](Dictionary) { ++handlers; }, [&](foundation::Error) { ++handlers; });
  runFor(Session::kDefaultReplyTimeout + 1);
  EXPECT_EQ(handlers, 0);
  // Nothing was activated on the scoped session, and neither handler ran after the timeout.
  EXPECT_EQ(session_->activationState(), watchconnectivity::ActivationState::notActivated);
}

}  // namespace
