/*
 * Exercises LivePhoto requests, which pair a still image and a movie file into one live photo, and
 * LivePhotoView playback reported to a delegate on the virtual clock. The request helper asks with
 * a fixed target size and aspect fill. It collects every delivery together with the queue label it
 * arrived on, can cancel straight away, and drains the run loop before returning.
 * RecordingDelegate logs each begin and end with the main run loop time. Timing checks are
 * therefore string comparisons built with the same std::to_string formatting.
 */
#include <gtest/gtest.h>

#include "PhotosTest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/LivePhoto.h"
#include "platform/photos/LivePhotoView.h"
#include "platform/uikit/DumpTree.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/Window.h"

namespace {

using namespace photos;
using namespace photos_testing;

class LivePhotoTest : public PhotosTest {
 protected:
  struct Delivery {
    std::shared_ptr<LivePhoto> photo;
    foundation::Value::Dictionary info;
    std::string queue;
  };
  // The deliveries vector is captured by reference, so the run loop is drained before the vector
  // is returned.
  std::vector<Delivery> request(const std::vector<foundation::Url>& urls, LivePhoto::RequestID* id = nullptr,
                                bool cancel = false) {
    std::vector<Delivery> deliveries;
    auto requestId = LivePhoto::requestLivePhotoWithResourceFileURLs(
        urls, nullptr, {375, 667}, ImageContentMode::aspectFill,
        [&deliveries](std::shared_ptr<LivePhoto> photo, const foundation::Value::Dictionary& info) {
          deliveries.push_back({std::move(photo), info, foundation::DispatchQueue::currentLabel()});
        });
    if (id) *id = requestId;
    if (cancel) LivePhoto::cancelLivePhotoRequestWithRequestID(requestId);
    runUntilIdle();
    return deliveries;
  }
  // A 30×20 still and a 2.5 s movie; the width and duration checks below rely on these numbers.
  foundation::Url still() { return fileIn(media(), "still.jpg", jpegBytes(30, 20)); }
  foundation::Url clip() { return fileIn(media(), "clip.mov", movieBytes(2.5)); }
};

TEST_F(LivePhotoTest, AnImageAndAVideoMakeALivePhotoDeliveredOnMain) {
  auto deliveries = request({still(), clip()});
  ASSERT_EQ(deliveries.size(), 1u);
  ASSERT_TRUE(deliveries[0].photo);
  EXPECT_EQ(deliveries[0].queue, "main");
  EXPECT_EQ(deliveries[0].info.count(kLivePhotoInfoErrorKey), 0u);
  EXPECT_DOUBLE_EQ(deliveries[0].photo->duration(), 2.5);
  EXPECT_EQ(deliveries[0].photo->size().width, 30);
  EXPECT_EQ(deliveries[0].photo->videoPath(), clip().path());

  // With this Info value, a degraded photo is delivered first and the full one after it. Passing
  // the files in the other order still pairs them.
  foundation::Bundle::main().setInfoValue("LivePhotoDegradedFirst", foundation::Value("yes"));
  deliveries = request({clip(), still()});
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_TRUE(deliveries[0].photo->isDegraded());
  EXPECT_TRUE(deliveries[0].info.at(kLivePhotoInfoIsDegradedKey).boolValue());
  EXPECT_FALSE(deliveries[1].photo->isDegraded());
}

TEST_F(LivePhotoTest, AMissingOrUnreadableFileGivesTheErrorKey) {
  // A missing movie, a movie cut to its first 20 bytes, two stills, and a single file: each gives
  // one delivery with the error key and no photo.
  const std::vector<std::vector<foundation::Url>> bad = {
      {still(), foundation::Url::fileURL(media() + "/gone.mov")},
      {still(), fileIn(media(), "cut.mov", cutOff(movieBytes(), 20))},
      {still(), still()},
      {still()},
  };
  for (const auto& urls : bad) {
    auto deliveries = request(urls);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].photo);
    EXPECT_EQ(deliveries[0].info.count(kLivePhotoInfoErrorKey), 1u);
  }
  // Cancelling right after the request suppresses every delivery.
  EXPECT_TRUE(request({still(), clip()}, nullptr, true).empty());
}

class RecordingDelegate : public LivePhotoViewDelegate {
 public:
  void livePhotoViewWillBeginPlaybackWithStyle(LivePhotoView&, LivePhotoViewPlaybackStyle style) override {
    events.push_back(std::string("begin ") + (style == LivePhotoViewPlaybackStyle::full ? "full" : "hint") +
                     " @" + std::to_string(foundation::RunLoop::main().now()));
  }
  void livePhotoViewDidEndPlaybackWithStyle(LivePhotoView&, LivePhotoViewPlaybackStyle) override {
    events.push_back("end @" + std::to_string(foundation::RunLoop::main().now()));
  }
  std::vector<std::string> events;
};

TEST_F(LivePhotoTest, TheViewPlaysOnTheClockAndAlwaysEndsWhatBegan) {
  auto photo = request({still(), clip()}).at(0).photo;
  auto window = std::make_shared<uikit::Window>(uikit::Rect{0, 0, 100, 100});
  auto view = std::make_shared<LivePhotoView>(uikit::Rect{0, 0, 100, 100});
  window->addSubview(view);
  auto delegate = std::make_shared<RecordingDelegate>();
  view->setDelegate(delegate);
  view->setMuted(true);
  view->setLivePhoto(photo);
  const double t0 = now();
  // Builds expected timestamps relative to the start, with the same to_string formatting the
  // delegate uses.
  auto at = [&](double dt) { return std::to_string(t0 + dt); };

  // The whole video, once: a second start while it plays changes nothing.
  view->startPlaybackWithStyle(LivePhotoViewPlaybackStyle::full);
  runFor(0.1);
  // Ignored, because full playback is already running: the style stays full and only one begin is
  // logged.
  view->startPlaybackWithStyle(LivePhotoViewPlaybackStyle::hint);
  EXPECT_NE(uikit::dumpTree(view).find("livePhoto=still.jpg playing=full muted"), std::string::npos);
  runFor(5);
  // Full playback ends after the movie's 2.5 s duration.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin full @" + at(0), "end @" + at(2.5)}));
  // After the end the view's dump shows no playing state.
  EXPECT_EQ(uikit::dumpTree(view).find("playing="), std::string::npos);

  // Stopped, replaced, or taken out of the window: the end comes at once.
  const std::vector<std::function<void()>> interruptions = {
      [&] { view->stopPlayback(); },
      [&] { view->setLivePhoto(nullptr); },
      [&] { view->removeFromSuperview(); },
  };
  // Each interruption comes 0.5 s after a hint start. The end must be reported at that moment,
  // which is `now() - 5` after the extra five seconds.
  for (const auto& interrupt : interruptions) {
    delegate->events.clear();
    view->setLivePhoto(photo);
    window->addSubview(view);
    view->startPlaybackWithStyle(LivePhotoViewPlaybackStyle::hint);
    runFor(0.5);
    interrupt();
    runFor(5);
    ASSERT_EQ(delegate->events.size(), 2u);
    EXPECT_EQ(delegate->events[1], "end @" + std::to_string(now() - 5));
  }
  // A start stopped before it began reports nothing.
  delegate->events.clear();
  view->setLivePhoto(photo);
  view->startPlaybackWithStyle(LivePhotoViewPlaybackStyle::full);
  // Stopped before the run loop ran, so no begin is reported and hence no end either.
  view->stopPlayback();
  runFor(5);
  EXPECT_TRUE(delegate->events.empty());
}

TEST_F(LivePhotoTest, ALongPressPlaysTheWholeLivePhoto) {
  auto window = std::make_shared<uikit::Window>(uikit::Rect{0, 0, 100, 100});
  window->makeKeyAndVisible();
  auto view = std::make_shared<LivePhotoView>(uikit::Rect{0, 0, 100, 100});
  window->addSubview(view);
  auto delegate = std::make_shared<RecordingDelegate>();
  view->setDelegate(delegate);
  view->setLivePhoto(request({still(), clip()}).at(0).photo);
  // True when the long press was delivered to the view.
  ASSERT_TRUE(uikit::TouchDispatcher::shared().longPress(view));
  // Recognised after the press has been held for half a second.
  runFor(0.7);
  // By 0.7 s the press, recognised after half a second of holding, has started full playback.
  EXPECT_EQ(view->playbackStyle(), LivePhotoViewPlaybackStyle::full);
  runFor(5);
  ASSERT_EQ(delegate->events.size(), 2u);
  EXPECT_EQ(delegate->events[0].rfind("begin full", 0), 0u);
}

}  // namespace
