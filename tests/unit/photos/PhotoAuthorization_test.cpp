/*
 * Tests how PhotoLibrary answers authorization requests. Requests made while the prompt is open
 * all wait for one answer. A status that is already stored answers without a prompt and is written
 * to a file under the device home. A bundle info value can answer the prompt by itself. Callbacks
 * are checked only after the fixture's runFor or runUntilIdle has let queued work run.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "PhotosTest.h"
#include "platform/foundation/DispatchQueue.h"

namespace {

using photos::AccessLevel;
using photos::AuthorizationStatus;
using photos::PhotoLibrary;

class PhotoAuthorizationTest : public photos_testing::PhotosTest {};

// Both requests are made before any answer, so they share one prompt, and the log check below
// expects exactly one "prompt" entry.
TEST_F(PhotoAuthorizationTest, OneAnswerServesEveryPendingRequestOnThePhotosQueue) {
  std::vector<std::pair<AuthorizationStatus, std::string>> answers;
  auto record = [&](AuthorizationStatus s) {
    answers.emplace_back(s, foundation::DispatchQueue::currentLabel());
  };
  PhotoLibrary::requestAuthorization(record);
  PhotoLibrary::requestAuthorizationForAccessLevel(AccessLevel::addOnly, record);
  // Running for a while without an answer shows that the requests stay pending and are not
  // answered by themselves.
  runFor(30);
  EXPECT_TRUE(PhotoLibrary::isPromptShowing());
  EXPECT_TRUE(answers.empty());

  ASSERT_TRUE(PhotoLibrary::answerPhotosPrompt(AuthorizationStatus::limited));
  // Once the prompt is answered, a second answer is refused and does not replace the status from
  // the first.
  EXPECT_FALSE(PhotoLibrary::answerPhotosPrompt(AuthorizationStatus::denied));
  runUntilIdle();
  ASSERT_EQ(answers.size(), 2u);
  // Limited read access still lets the app add photos.
  EXPECT_EQ(answers[0], std::make_pair(AuthorizationStatus::limited, std::string("photos")));
  EXPECT_EQ(answers[1], std::make_pair(AuthorizationStatus::authorized, std::string("photos")));

  auto log = PhotoLibrary::log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "prompt"), 1);
  EXPECT_EQ(PhotoLibrary::authorizationStatus(), AuthorizationStatus::limited);
  EXPECT_EQ(PhotoLibrary::authorizationStatus(AccessLevel::addOnly), AuthorizationStatus::authorized);
}

TEST_F(PhotoAuthorizationTest, ADecidedStatusAnswersAtOnceAndPersists) {
  struct Case {
    AuthorizationStatus stored;
    AuthorizationStatus addOnly;
  };
  // Each case pairs a stored status with the add-only status expected from it; only limited maps
  // to a different value.
  for (const Case& c : {Case{AuthorizationStatus::authorized, AuthorizationStatus::authorized},
                        Case{AuthorizationStatus::denied, AuthorizationStatus::denied},
                        Case{AuthorizationStatus::restricted, AuthorizationStatus::restricted},
                        Case{AuthorizationStatus::limited, AuthorizationStatus::authorized}}) {
    PhotoLibrary::setAuthorizationStatus(c.stored);
    std::optional<AuthorizationStatus> answered;
    PhotoLibrary::requestAuthorization([&](AuthorizationStatus s) { answered = s; });
    runUntilIdle();
    EXPECT_FALSE(PhotoLibrary::isPromptShowing());
    EXPECT_EQ(answered, c.stored);
    EXPECT_EQ(PhotoLibrary::authorizationStatus(AccessLevel::addOnly), c.addOnly);
  }
  // Kept in the home, where a later process reads it.
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::denied);
  std::ifstream stored(foundation::DeviceHome::containerPath() + "/Library/Privacy/photos");
  int raw = -1;
  stored >> raw;
  // The status is kept in the file as a plain integer, and this expects denied to read back as 2.
  EXPECT_EQ(raw, 2);
}

TEST_F(PhotoAuthorizationTest, TheSettingAnswersThePromptOnTheNextTurn) {
  foundation::Bundle::main().setInfoValue("PhotosPromptAnswer", foundation::Value("authorized"));
  std::optional<AuthorizationStatus> answered;
  PhotoLibrary::requestAuthorization([&](AuthorizationStatus s) { answered = s; });
  // The configured answer is not applied inside the request call: the prompt still shows until
  // queued work runs.
  EXPECT_TRUE(PhotoLibrary::isPromptShowing());
  runUntilIdle();
  EXPECT_EQ(answered, AuthorizationStatus::authorized);
  EXPECT_EQ(PhotoLibrary::authorizationStatus(), AuthorizationStatus::authorized);
}

}  // namespace
