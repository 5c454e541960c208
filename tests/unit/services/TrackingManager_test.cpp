/*
 * Checks the tracking authorization prompt of TrackingManager and the location prompt of
 * LocationManager on the virtual clock. A request shows a prompt that stays until
 * answerTrackingPrompt or answerLocationPrompt answers it, or it answers at once from a decided
 * status, a bundle setting or an unavailable service. Callbacks arrive later on dispatch queues,
 * so tests drain them with runUntilIdle. Prompt state is reset around each test and the bundle
 * answer keys are cleared, so no decision leaks between tests.
 */
#include "platform/tracking/TrackingManager.h"

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/tracking/LocationManager.h"
#include "support/ScopedDevice.h"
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
    tracking::LocationManager::resetForTesting();
    foundation::Bundle::main().setInfoValue("TrackingPromptAnswer", std::nullopt);
    foundation::Bundle::main().setInfoValue("LocationPromptAnswer", std::nullopt);
    VirtualClockTest::TearDown();
  }
  testing_support::TempHome home_;
};

// A minute without an answer leaves the prompt up and the callback uncalled. The first answer is
// accepted and a second returns false, so the callback runs exactly once, with Authorized, on the
// global background queue, and the status then reads Authorized.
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

// A status already decided skips the prompt; the callback still arrives only after the queues
// drain, once, with that status.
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

// The request here passes an empty callback. The answer is kept under the current home, so a new
// TempHome in scope reads NotDetermined.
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

// The TrackingPromptAnswer bundle value answers the request without showing a prompt; the text
// denied gives Denied.
TEST_F(TrackingManagerTest, ASettingCanAnswerThePrompt) {
  foundation::Bundle::main().setInfoValue("TrackingPromptAnswer", foundation::Value("denied"));
  std::optional<TrackingAuthorizationStatus> answered;
  TrackingManager::requestTrackingAuthorization([&](TrackingAuthorizationStatus s) { answered = s; });
  runUntilIdle();
  EXPECT_EQ(answered, TrackingAuthorizationStatus::Denied);
  EXPECT_FALSE(TrackingManager::isPromptShowing());
}

// On system version 13.7 the service is unavailable, so the request answers NotDetermined without
// a prompt.
TEST_F(TrackingManagerTest, WithoutTheServiceTheRequestAnswersUndetermined) {
  testing_support::ScopedDevice iOS13(testing_support::ScopedDevice::withSystemVersion("13.7"));
  EXPECT_FALSE(TrackingManager::isAvailable());
  std::optional<TrackingAuthorizationStatus> answered;
  TrackingManager::requestTrackingAuthorization([&](TrackingAuthorizationStatus s) { answered = s; });
  runUntilIdle();
  EXPECT_EQ(answered, TrackingAuthorizationStatus::NotDetermined);
  EXPECT_FALSE(TrackingManager::isPromptShowing());
}

// Records what a location delegate is told.
struct LocationDelegate : tracking::LocationManagerDelegate {
  // Statuses in the order they were delivered; queues holds the matching dispatch queue labels.
  std::vector<tracking::LocationAuthorizationStatus> told;
  std::vector<std::string> queues;
  void locationManagerDidChangeAuthorizationStatus(tracking::LocationManager&,
                                                   tracking::LocationAuthorizationStatus status) override {
    told.push_back(status);
    queues.push_back(foundation::DispatchQueue::currentLabel());
  }
};

// The request first reports the current NotDetermined status after the queues drain and leaves the
// prompt up; the answer then arrives as a second report on the main queue and becomes the stored
// status.
TEST_F(TrackingManagerTest, LocationDelegateHearsTheCurrentStatusThenTheAnswer) {
  using tracking::LocationAuthorizationStatus;
  auto manager = tracking::LocationManager::make();
  auto delegate = std::make_shared<LocationDelegate>();
  manager->setDelegate(delegate);
  manager->requestWhenInUseAuthorization();
  EXPECT_TRUE(delegate->told.empty()) << "never inside the call";
  runUntilIdle();
  EXPECT_EQ(delegate->told,
            std::vector<LocationAuthorizationStatus>{LocationAuthorizationStatus::NotDetermined});
  EXPECT_TRUE(tracking::LocationManager::isPromptShowing());

  tracking::LocationManager::answerLocationPrompt(LocationAuthorizationStatus::AuthorizedWhenInUse);
  runUntilIdle();
  ASSERT_EQ(delegate->told,
            (std::vector<LocationAuthorizationStatus>{LocationAuthorizationStatus::NotDetermined,
                                                      LocationAuthorizationStatus::AuthorizedWhenInUse}));
  EXPECT_EQ(delegate->queues.back(), "main");
  EXPECT_EQ(tracking::LocationManager::authorizationStatus(),
            LocationAuthorizationStatus::AuthorizedWhenInUse);
}

// The only shared_ptr to the delegate goes out of scope before the answer, so the manager does not
// keep it alive and delegate() reads empty once the answer has been delivered.
TEST_F(TrackingManagerTest, LocationDelegateIsHeldWeakly) {
  auto manager = tracking::LocationManager::make();
  {
    auto delegate = std::make_shared<LocationDelegate>();
    manager->setDelegate(delegate);
    manager->requestWhenInUseAuthorization();
  }
  tracking::LocationManager::answerLocationPrompt(tracking::LocationAuthorizationStatus::Denied);
  runUntilIdle();
  EXPECT_FALSE(manager->delegate());
}

}  // namespace
