/*
 * Tests the player on the virtual clock. Item time advances only while playing. Seeks move the
 * end. The did-play-to-end notification is posted once per run, and a test hook ends the item at
 * once and voids the end already scheduled. Files whose header cannot be read, and remote links,
 * get the fallback duration. The player view controller enters full screen on a tapped play and
 * leaves it when playback ends. The shared audio session logs each category and port-override call
 * in order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/avfoundation/AudioSession.h"
#include "platform/avfoundation/Player.h"
#include "platform/avfoundation/PlayerView.h"
#include "platform/avfoundation/PlayerViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"
#include "unit/photos/PhotosFixtures.h"

namespace {

using avfoundation::Player;
using avfoundation::PlayerItem;
using avfoundation::Time;

class PlayerTest : public testing_support::VirtualClockTest {
 protected:
  // Recorded end times are dropped before the base class tears down the clock.
  void TearDown() override {
    ends_.clear();
    VirtualClockTest::TearDown();
  }
  // Counts the ends of the player's item, with the clock time of each.
  void watch(const std::shared_ptr<Player>& player) {
    // The observer is filtered to this player's current item, so ends of other items are not
    // counted.
    token_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
        PlayerItem::didPlayToEndTimeNotification, foundation::ObjectFilter::of(player->currentItem().get()),
        foundation::NotificationCenter::Queue::Main,
        [this](const foundation::Notification&) { ends_.push_back(now()); });
  }
  std::vector<double> ends_;
  foundation::ObserverToken token_;
};

// Trace: play to clock 1 (item 1 s), paused to clock 6, play to clock 7 (item 2 s), seek to 0.5 s,
// so the 2.5 s item ends at clock 9. Checks at 8.9 and 9.1 bracket that end.
TEST_F(PlayerTest, TimeRunsOnTheClockAndTheEndIsPostedOnce) {
  testing_support::TempHome home;
  auto movie = photos_testing::fileIn(home.path(), "clip.MOV", photos_testing::movieBytes(2.5));
  auto player = std::make_shared<Player>(movie);
  EXPECT_DOUBLE_EQ(player->currentItem()->duration(), 2.5);
  watch(player);
  player->play();
  runFor(1);
  player->pause();
  EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 1);
  runFor(5);
  EXPECT_TRUE(ends_.empty()) << "paused time stands still";
  player->play();
  runFor(1);
  player->seekToTime(Time{500, 1000});  // back to 0.5 s: 2 s left
  runFor(1.9);
  EXPECT_TRUE(ends_.empty());
  runFor(0.2);
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_NEAR(ends_[0], 9.0, 1e-6);
  EXPECT_EQ(player->rate(), 0);
  runFor(10);
  EXPECT_EQ(ends_.size(), 1u);

  // Rewound and playing, the hook ends the item now. Five more seconds pass the 2.5 s duration
  // without a second end from the earlier schedule.
  player->seekToTime(Time{0, 1000});
  player->play();
  Player::finishItem(player);
  runFor(5);
  EXPECT_EQ(ends_.size(), 2u) << "the test hook ends it now, and the old schedule is void";
}

TEST_F(PlayerTest, FilesWithoutAReadableHeaderPlayForThreeSeconds) {
  testing_support::TempHome home;
  const foundation::Url urls[] = {
      *foundation::Url::parse("https://media.localhost/remote.mp4"),
      photos_testing::fileIn(home.path(), "cut.mp4",
                             photos_testing::cutOff(photos_testing::movieBytes(), 30)),
      photos_testing::fileIn(home.path(), "zero.mp4", photos_testing::movieBytes(0)),
  };
  for (const auto& url : urls) {
    // A remote link, a file cut to 30 bytes and a zero-length movie each get fallbackDuration.
    EXPECT_DOUBLE_EQ(PlayerItem(url).duration(), PlayerItem::fallbackDuration) << url.absoluteString();
  }
}

// The guide is a remote link, so its item lasts fallbackDuration. Waiting that long ends playback,
// and the controller leaves full screen after exactly one entry.
TEST_F(PlayerTest, TheControllerPlaysOnATapAndFollowsPlaybackInAndOutOfFullScreen) {
  auto player = std::make_shared<Player>(*foundation::Url::parse("https://media.localhost/guide.mp4"));
  auto controller = std::make_shared<avfoundation::PlayerViewController>();
  controller->setPlayer(player);
  controller->setEntersFullScreenWhenPlaybackBegins(true);
  controller->setExitsFullScreenWhenPlaybackEnds(true);
  auto view = controller->view();
  EXPECT_EQ(avfoundation::playerLayerDumpExtras(*view), std::vector<std::string>{"video=guide.mp4 paused"});
  controller->playPauseButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  EXPECT_EQ(player->rate(), 1);
  EXPECT_TRUE(controller->isFullScreen());
  EXPECT_EQ(avfoundation::playerLayerDumpExtras(*view), std::vector<std::string>{"video=guide.mp4 playing"});
  runFor(PlayerItem::fallbackDuration);
  EXPECT_FALSE(controller->isFullScreen());
  EXPECT_EQ(controller->fullScreenEntries(), 1);

  // With playback controls off, the play/pause button is hidden.
  controller->setShowsPlaybackControls(false);
  EXPECT_TRUE(controller->playPauseButton()->isHidden());
}

}  // namespace

namespace {

// False comes back from the two accepted calls and true from the speaker override, which the log
// marks as refused.
TEST(AudioSessionTest, KeepsWhatTheLaunchAskedForInOrder) {
  auto& session = avfoundation::AudioSession::sharedInstance();
  session.resetForTesting();
  using namespace avfoundation;
  EXPECT_FALSE(session.setCategory(AudioSessionCategory::multiRoute, AudioSessionCategoryOption::duckOthers));
  EXPECT_FALSE(session.overrideOutputAudioPort(AudioSessionPortOverride::none));
  EXPECT_TRUE(session.overrideOutputAudioPort(AudioSessionPortOverride::speaker)) << "not while only playing";
  EXPECT_EQ(session.category(), AudioSessionCategory::multiRoute);
  EXPECT_EQ(session.log(),
            (std::vector<std::string>{"setCategory multiRoute options=2", "overrideOutputAudioPort none",
                                      "overrideOutputAudioPort speaker refused"}));
  // The session is shared, so it is reset again so that its state does not carry into other tests.
  session.resetForTesting();
}

}  // namespace
