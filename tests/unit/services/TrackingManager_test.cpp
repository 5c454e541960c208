#include "platform/tracking/TrackingManager.h"

#include <gtest/gtest.h>

#include "platform/foundation/DispatchQueue.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using tracking::TrackingAuthorizationStatus;
using tracking::TrackingManager;

class TrackingManagerTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    TrackingManager::resetForTesting();
  }
  void TearDown() override {
    TrackingManager::resetForTesting();
    VirtualClockTest::TearDown();
  }
  testing_support::TempHome home_;
};

TEST_F(TrackingManagerTest, PromptWaitsForTheAnswerAndCallsBackOnceOnABackgroundQueue) {
  int calls = 0;
  std::string queue;
  TrackingAuthorizationStatus answered = TrackingAuthorizationStatus::NotDetermined;
  TrackingManager::requestTrackingAuthorization([&](TrackingAuthorizationStatus s) {
    ++calls;
    answered = s;
    queue = foundation::DispatchQueue::currentLabel();
  });
  runFor(60);
  EXPECT_TRUE(TrackingManager::isPromptShowing());
  EXPECT_EQ(calls, 0);

  EXPECT_TRUE(TrackingManager::answerTrackingPrompt(TrackingAuthorizationStatus::Authorized));
  EXPECT_FALSE(TrackingManager::answerTrackingPrompt(TrackingAuthorizationStatus::Denied));
  runUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(answered, TrackingAuthorizationStatus::Authorized);
  EXPECT_EQ(queue, "global.background");
  EXPECT_EQ(TrackingManager::trackingAuthorizationStatus(), TrackingAuthorizationStatus::Authorized);
}

TEST_F(TrackingManagerTest, DecidedStatusAnswersAtOnceWithoutPrompt) {
  TrackingManager::setTrackingAuthorizationStatus(TrackingAuthorizationStatus::Denied);
  int calls = 0;
  TrackingManager::requestTrackingAuthorization([&](TrackingAuthorizationStatus s) {
    ++calls;
    EXPECT_EQ(s, TrackingAuthorizationStatus::Denied);
  });
  runUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(TrackingManager::isPromptShowing());
}

TEST_F(TrackingManagerTest, AnswerIsKeptByTheInstallation) {
  TrackingManager::requestTrackingAuthorization({});
  TrackingManager::answerTrackingPrompt(TrackingAuthorizationStatus::Denied);
  runUntilIdle();
  {
    // Another installation (a fresh home) starts undecided.
    testing_support::TempHome other;
    EXPECT_EQ(TrackingManager::trackingAuthorizationStatus(), TrackingAuthorizationStatus::NotDetermined);
  }
}

}  // namespace
