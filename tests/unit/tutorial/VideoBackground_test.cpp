/*
 * Tests the view that cycles a remote list of background images and videos. start writes a JSON
 * list under the screen-1 key and sets the resource, and the preloader is primed beforehand with
 * held images and videos. The checks read the current index, the image view's alpha, the video
 * views in the tree, and the preloader's players. Images stay for 3 s, videos play to their end,
 * the list wraps, unplayable entries are skipped, and a list that cannot be read leaves it empty
 * with index -1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TutorialFixture.h"
#include "firstrun/VideoImagePlayerView.h"
#include "platform/avfoundation/Player.h"
#include "platform/uikit/Image.h"

namespace tutorial_test {
namespace {

using tesvane::ResourceID;
using tesvane::VideoImagePlayerView;

class VideoBackgroundTest : public FirstRunTest {
 protected:
  void SetUp() override {
    FirstRunTest::SetUp();
    player_ = std::make_shared<VideoImagePlayerView>(uikit::Rect(0, 0, 375, 812));
    screen_->view()->addSubview(player_);
  }
  void TearDown() override {
    player_.reset();
    FirstRunTest::TearDown();
  }
  // Lists the background under the first screen's key and starts it.
  void start(const std::string& json) {
    setRemote({{"onboard_v2_screen1_background", json}});
    player_->setResource(ResourceID::onboard_v2_screen1_background);
    runUntilIdle();
  }
  void holdVideo(const std::string& name) {
    // Maps a media.localhost URL to a file URL that does not exist. Only held videos play, as the
    // skip test shows with the names never held.
    preloader_->holdVideoForTesting(*foundation::Url::parse("https://media.localhost/" + name),
                                    *foundation::Url::parse("file:///nowhere/" + name));
  }
  void holdImage(const std::string& name) {
    // A 2×2 image with no pixel data, named so a test can tell which image is shown.
    auto image = std::make_shared<uikit::Image>(nullptr, 2, 2, 1.0, name);
    preloader_->holdImageForTesting(*foundation::Url::parse("https://media.localhost/" + name), image);
  }
  std::shared_ptr<avfoundation::Player> playerOf(const std::string& name) {
    return preloader_->playerForUrl(*foundation::Url::parse("https://media.localhost/" + name));
  }
  // Video views in the tree, back to front.
  std::vector<std::string> videosInTree() const {
    std::vector<std::string> names;
    for (const auto& view : player_->subviews()) {
      if (auto video = std::dynamic_pointer_cast<tesvane::VideoView>(view)) {
        // "?" marks a video view that has no player yet.
        names.push_back(video->lastPlayer() ? video->lastPlayer()->currentItem()->url().lastPathComponent()
                                            : "?");
      }
    }
    return names;
  }

  std::shared_ptr<VideoImagePlayerView> player_;
};

TEST_F(VideoBackgroundTest, AListCyclesThroughImagesAndVideosForeverAndFinishedVideosLeave) {
  holdImage("a.jpg");
  holdVideo("b.mp4");
  holdVideo("c.MOV");
  start(R"(["media.localhost/a.jpg", "https://media.localhost/b.mp4", "https://media.localhost/c.MOV"])");
  EXPECT_EQ(player_->urlList()[0].absoluteString(), "https://media.localhost/a.jpg") << "no scheme: https";
  EXPECT_EQ(player_->currentUrl(), 0);
  EXPECT_EQ(player_->imageView()->image()->name(), "a.jpg");
  runFor(0.3);
  EXPECT_EQ(player_->imageView()->alpha(), 1);

  // 0.3 s plus 3 s in total moves on to the first video.
  runFor(3);  // the image's 3 s
  EXPECT_EQ(player_->currentUrl(), 1);
  EXPECT_EQ(videosInTree(), std::vector<std::string>{"b.mp4"});
  EXPECT_EQ(player_->imageView()->alpha(), 0) << "the image fades out as the video starts";
  EXPECT_EQ(playerOf("b.mp4")->rate(), 1);
  EXPECT_FALSE(playerOf("b.mp4")->automaticallyWaitsToMinimizeStalling());

  // Ends b's item by hand. c follows at index 2 with no fade, and b's view leaves the tree after
  // 0.3 s.
  avfoundation::Player::finishItem(playerOf("b.mp4"));
  runUntilIdle();
  EXPECT_EQ(player_->currentUrl(), 2);
  ASSERT_EQ(player_->videoViews().size(), 1u);
  EXPECT_EQ(player_->videoViews()[0]->alpha(), 1) << "the next video shows at once, no fade";
  runFor(0.3);
  EXPECT_EQ(videosInTree(), std::vector<std::string>{"c.MOV"}) << "the finished view has left";

  // c plays for the fallback duration on the virtual clock, then the index wraps to 0 and the
  // image fades back in.
  runFor(avfoundation::PlayerItem::fallbackDuration);  // c plays to its end on the clock
  EXPECT_EQ(player_->currentUrl(), 0) << "wraps to the first entry";
  runFor(0.3);
  EXPECT_TRUE(videosInTree().empty());
  EXPECT_EQ(player_->imageView()->alpha(), 1);
  runFor(3);
  EXPECT_EQ(player_->currentUrl(), 1);
}

TEST_F(VideoBackgroundTest, OneVideoLoopsAndOneImageStays) {
  holdVideo("loop.mp4");
  start(R"(["https://media.localhost/loop.mp4"])");
  // After three full durations, a single video is still at index 0 in its one view, because it
  // loops rather than ending.
  for (int i = 0; i < 3; ++i) runFor(avfoundation::PlayerItem::fallbackDuration);
  EXPECT_EQ(player_->currentUrl(), 0);
  EXPECT_EQ(player_->videoViews().size(), 1u);
  EXPECT_EQ(playerOf("loop.mp4")->rate(), 1) << "looping, never ended";

  player_->removeFromSuperview();
  player_ = std::make_shared<VideoImagePlayerView>(uikit::Rect(0, 0, 375, 812));
  screen_->view()->addSubview(player_);
  holdImage("still.jpg");
  player_->setResource(ResourceID::onboard_v2_screen2_background);  // no value: the key's own text, no list
  runFor(10);
  // -1 means there is no list and nothing is shown.
  EXPECT_EQ(player_->currentUrl(), -1);
  setRemote({{"onboard_v2_screen2_background", R"(["https://media.localhost/still.jpg"])"}});
  // A new view made after the remote value is set. It is never added to the tree, and its index is
  // still checked.
  player_ = std::make_shared<VideoImagePlayerView>(uikit::Rect(0, 0, 375, 812));
  player_->setResource(ResourceID::onboard_v2_screen2_background);
  runFor(10);
  EXPECT_EQ(player_->currentUrl(), 0) << "one image: no 3 s step";
}

TEST_F(VideoBackgroundTest, EntriesThatCannotPlayAreSkippedOrLeaveTheListEmpty) {
  holdImage("x.mov");
  holdVideo("y.mp4");
  // "missing.mp4" was never preloaded; ".mov" in lower case is a still image.
  start(
      R"(["https://media.localhost/missing.mp4", "https://media.localhost/x.mov", "https://media.localhost/y.mp4"])");
  // missing.mp4 is skipped, so the first entry shown is x.mov at index 1, displayed as an image.
  EXPECT_EQ(player_->currentUrl(), 1);
  EXPECT_EQ(player_->imageView()->image()->name(), "x.mov");
  EXPECT_TRUE(player_->videoViews().empty());

  // Text that is not JSON, an object, a list with a non-string, and an empty list each leave the
  // list empty and the index at -1.
  for (const char* json : {"not json", R"({"a": 1})", R"(["a.mp4", 3])", "[]"}) {
    auto other = std::make_shared<VideoImagePlayerView>(uikit::Rect(0, 0, 375, 812));
    setRemote({{"onboard_v2_screen2_background", json}});
    other->setResource(ResourceID::onboard_v2_screen2_background);
    runFor(5);
    EXPECT_TRUE(other->urlList().empty()) << json;
    EXPECT_EQ(other->currentUrl(), -1) << json;
  }

  // Only videos nobody preloaded: the cycle stops instead of spinning.
  auto unplayable = std::make_shared<VideoImagePlayerView>(uikit::Rect(0, 0, 375, 812));
  setRemote({{"onboard_v2_screen2_background",
              R"(["https://media.localhost/m1.mp4", "https://media.localhost/m2.mp4"])"}});
  unplayable->setResource(ResourceID::onboard_v2_screen2_background);
  // After 5 s with only unplayable videos, no video view has been created.
  runFor(5);
  EXPECT_TRUE(unplayable->videoViews().empty());
}

}  // namespace
}  // namespace tutorial_test
