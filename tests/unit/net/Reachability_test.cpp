/*
 * Checks the reachability notifier against a scripted network state and scripted host look-ups, on
 * the virtual clock. The fixture subscribes to the reachability-changed notification and records
 * each notification's sender and the global reachability read at delivery. It resets the shared
 * reachability and resolver state on both sides of every test.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HostResolver.h"
#include "support/VirtualClockTest.h"

namespace {

class ReachabilityTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    net::Reachability::resetForTesting();
    observer_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
        net::kReachabilityChangedNotification, foundation::ObjectFilter::any(),
        foundation::NotificationCenter::Queue::Posting, [this](const foundation::Notification& n) {
          senders.push_back(n.sender.get());
          // Read when the notification is delivered, so it shows the state at that moment, not
          // when the change was made.
          statuses.push_back(net::Reachability::isNetworkReachable());
        });
  }
  void TearDown() override {
    // The observer goes first, so no late notification runs the lambda against a fixture being
    // torn down.
    observer_.reset();
    net::Reachability::resetForTesting();
    net::HostResolver::clearScript();
    VirtualClockTest::TearDown();
  }
  std::vector<const void*> senders;
  std::vector<bool> statuses;
  foundation::ObserverToken observer_;
};

TEST_F(ReachabilityTest, SwitchingTheConnectionTellsEveryStartedNotifierOnMain) {
  auto started = net::Reachability::reachabilityForInternetConnection();
  auto idle = net::Reachability::reachabilityForInternetConnection();
  started->startNotifier();
  net::Reachability::setReachable(false);
  EXPECT_TRUE(senders.empty()) << "posted on a later turn of the main loop";
  runUntilIdle();
  // Only the started notifier posts; the idle one is never a sender.
  EXPECT_EQ(senders, std::vector<const void*>{started.get()});
  EXPECT_EQ(started->currentReachabilityStatus(), net::NetworkStatus::notReachable);
  // Host look-ups fail while the device is offline, scripted or not.
  net::HostResolver::scriptAnswer("server.test", true);
  EXPECT_FALSE(net::HostResolver::resolve("server.test"));
  // No change, no notification.
  net::Reachability::setReachable(false);
  runUntilIdle();
  EXPECT_EQ(senders.size(), 1u);
  // Back online: the second recorded status is true, and the scripted answer now resolves.
  net::Reachability::setReachable(true);
  runUntilIdle();
  EXPECT_EQ(statuses, (std::vector<bool>{false, true}));
  EXPECT_TRUE(net::HostResolver::resolve("server.test"));
  // Once stopped, the notifier posts nothing, so the count stays at 2.
  started->stopNotifier();
  net::Reachability::setReachable(false);
  runUntilIdle();
  EXPECT_EQ(senders.size(), 2u);
}

TEST_F(ReachabilityTest, TheProbeNoticesTheServerHostComingAndGoing) {
  auto notifier = net::Reachability::reachabilityForInternetConnection();
  notifier->startNotifier();
  net::HostResolver::scriptAnswer("server.test", true);
  // Probes the host every 10 s. The first probe succeeds, matching the current state, so nothing
  // is posted by 11 s.
  net::Reachability::setProbeHost("server.test", 10);
  runFor(11);
  EXPECT_TRUE(senders.empty());
  net::HostResolver::scriptAnswer("server.test", false);
  // The failing probe within the next 10 s posts one change, with reachability read as false.
  runFor(10);
  EXPECT_EQ(statuses, std::vector<bool>{false});
  net::HostResolver::scriptAnswer("server.test", true);
  runFor(10);
  EXPECT_EQ(statuses, (std::vector<bool>{false, true}));
}

}  // namespace
