/*
 * Checks that SessionDelegater turns session callbacks into notifications posted on the main
 * queue. The fixture installs a delegater on a scoped simulated session and activates it. It then
 * observes three notification names and renders each notification as one string in posted_. That
 * string holds the name, the current queue label and, when the sender is a CommandStatus, its
 * command, phrase, error, transfer and file. Tests drive the session from the watch side, run the
 * virtual clock until idle and compare posted_ with the expected lines in order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/watchconnectivity/Session.h"
#include "support/ScopedWatchSession.h"
#include "support/VirtualClockTest.h"
#include "watch/SessionDelegater.h"

namespace {

using foundation::Value;
using tesvane::CommandStatus;
using tesvane::SessionDelegater;
using watchconnectivity::Dictionary;
using watchconnectivity::Session;

class SessionDelegaterTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    session_->setDelegate(delegater_);
    session_->activateSession();
    for (const char* name : {SessionDelegater::kDataDidFlow, SessionDelegater::kActivationDidComplete,
                             SessionDelegater::kReachabilityDidChange}) {
      // Observers run on the Posting queue, so the label in each line is the queue that posted the
      // notification, which the tests expect to be main.
      tokens_.push_back(foundation::NotificationCenter::defaultCenter().addObserverForName(
          name, foundation::ObjectFilter::any(), foundation::NotificationCenter::Queue::Posting,
          [this](const foundation::Notification& n) {
            auto status = std::static_pointer_cast<CommandStatus>(n.sender);
            std::string line = n.name + " on " + foundation::DispatchQueue::currentLabel();
            // A notification with a null sender leaves status null, so its line holds only the
            // name and queue, as for ActivationDidComplete and ReachabilityDidChange.
            if (status) {
              line += std::string(" ") + tesvane::rawValue(status->command) + " " +
                      tesvane::rawValue(status->phrase);
              if (status->errorMessage) line += " error: " + *status->errorMessage;
              if (status->fileTransfer) line += " +transfer";
              if (status->file) line += " +file " + status->file->fileURL;
            }
            posted_.push_back(line);
          }));
    }
    // Running until idle lets the activation callback post before any test body runs, so posted_
    // starts with the ActivationDidComplete line that the first test asserts and the others clear.
    runUntilIdle();
  }
  void TearDown() override {
    // The observer tokens are released before the base teardown, while posted_ and this are still
    // alive.
    tokens_.clear();
    VirtualClockTest::TearDown();
  }

  // scoped_ is declared before session_, so it is constructed first and session_ can be
  // initialised from it.
  testing_support::ScopedWatchSession scoped_;
  std::shared_ptr<Session> session_ = scoped_.session();
  std::shared_ptr<SessionDelegater> delegater_ = std::make_shared<SessionDelegater>();
  std::vector<foundation::ObserverToken> tokens_;
  std::vector<std::string> posted_;
};

TEST_F(SessionDelegaterTest, EventsBecomeNotificationsOnTheMainQueue) {
  ASSERT_EQ(posted_, std::vector<std::string>{"ActivationDidComplete on main"});
  posted_.clear();
  session_->setReachable(false);
  session_->watchUpdateApplicationContext({{"k", Value(1)}});
  session_->watchTransferUserInfo({{"isCurrentComplicationInfo", Value(true)}});
  // isCurrentComplicationInfo set to true is reported as TransferComplicationUserInfo, while false
  // and the integer 1 are both reported as plain TransferUserInfo.
  session_->watchTransferUserInfo({{"isCurrentComplicationInfo", Value(false)}});
  session_->watchTransferUserInfo({{"isCurrentComplicationInfo", Value(1)}});
  auto ok = session_->transferFile("file:///tmp/a.jpg", {});
  auto failed = session_->transferFile("file:///tmp/b.jpg", {});
  session_->finishTransfer(ok);
  // The expected lines show a finished transfer carrying +transfer only when it ended without an
  // error; with an error the line shows just the error text.
  session_->finishTransfer(failed, foundation::Error{"WCErrorDomain", 7014, "lost"});
  auto info = session_->transferCurrentComplicationUserInfo({});
  session_->finishTransfer(info, foundation::Error{"WCErrorDomain", 7014, "gone"});
  runUntilIdle();
  EXPECT_EQ(posted_, (std::vector<std::string>{
                         "ReachabilityDidChange on main",
                         "DataDidFlow on main UpdateAppContext Received",
                         "DataDidFlow on main TransferComplicationUserInfo Received",
                         "DataDidFlow on main TransferUserInfo Received",
                         "DataDidFlow on main TransferUserInfo Received",
                         "DataDidFlow on main TransferFile Finished +transfer",
                         "DataDidFlow on main TransferFile Finished error: lost",
                         "DataDidFlow on main TransferComplicationUserInfo Finished error: gone",
                     }));
}

TEST_F(SessionDelegaterTest, MessagesAreAnsweredWithThemselvesAfterTheirNotificationIsQueued) {
  posted_.clear();
  std::vector<std::string> replies;
  session_->watchSend({{"request", Value(4)}, {"1", Value("")}}, [&](Dictionary r) {
    // The suffix records whether posted_ already held a line when the reply arrived, which is how
    // the test proves that the notification is queued before the message is answered with its own
    // dictionary.
    replies.push_back(Value(r).toJson() + (posted_.empty() ? " before" : " after"));
  });
  runUntilIdle();
  EXPECT_EQ(replies, std::vector<std::string>{R"({"1":"","request":4} after)"});
  EXPECT_EQ(posted_, std::vector<std::string>{"DataDidFlow on main SendMessage Received"});
}

TEST_F(SessionDelegaterTest, AReceivedFileIsSeenBeforeTheCallbackReturnsEvenOnTheMainThread) {
  posted_.clear();
  // Called straight on the main thread, the synchronous post runs inline instead of waiting on itself.
  delegater_->didReceiveFile(session_, {"file:///tmp/c.jpg", {}});
  EXPECT_EQ(posted_,
            std::vector<std::string>{"DataDidFlow on main TransferFile Received +file file:///tmp/c.jpg"});
}

}  // namespace
