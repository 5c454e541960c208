/*
 * Tests ResourcePreloader, which on a first launch reads the onboarding background lists from
 * remote values that were fetched but not activated. It downloads the listed images and videos
 * through the fake HTTP transport, then turns ready and runs its completion block once. The
 * fixture marks the run count as 1, serves a 4x4 JPEG as image_, and counts completions through a
 * block that each test can replace. Later launches list nothing and finish at once. Listed
 * addresses are normalised by urlsOfList.
 */
#include "catalogue/ResourcePreloader.h"

#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "catalogue/LiveWallpaperCache.h"
#include "platform/avfoundation/Player.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"
#include "platform/uikit/Image.h"

namespace testing_support {
namespace {

using foundation::Url;
using tesvane::ResourcePreloader;

// This dereferences the parse result without a check, so it is only given addresses that parse.
Url url(const std::string& text) { return *Url::parse(text); }

class ResourcePreloaderTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    fake_ = net::HttpClient::shared().transport();
    // A real 4x4 JPEG lets the preloaded image be decoded and its width checked.
    auto jpeg = uikit::Image::solid({4, 4}, 1, 0.2, 0.4, 0.6)->jpegData(0.9);
    image_ = std::string(jpeg->begin(), jpeg->end());
    // A run count of 1 is the first launch, which preloads.
    // LaterLaunchesListNothingAndAreReadyAtOnce sets 2.
    foundation::UserDefaults::standard().setInteger(1, "kAppRunCount");
    createCatalogue();
    preloader_ = std::make_shared<ResourcePreloader>();
    preloader_->setCompletitionBlock([this] { ++completions_; });
  }
  void TearDown() override {
    preloader_.reset();
    CatalogueTest::TearDown();
  }

  // The remote values are fetched but, as the shell leaves them, not yet activated.
  void fetchRemoteWithoutActivating(const foundation::Value::Dictionary& values) {
    auto& remote = firebase::RemoteConfig::remoteConfig();
    remote.setServedDocument(foundation::Value(values).toJson());
    bool done = false;
    remote.fetchWithExpirationDuration(0, [&](auto, auto) { done = true; });
    // This pumps the run loop at most 100 times for the fetch callback. ASSERT_TRUE stops the test
    // if the fetch never completes.
    for (int i = 0; i < 100 && !done; ++i) runUntilIdle();
    ASSERT_TRUE(done);
  }

  std::shared_ptr<net::FakeTransport> fake_;
  std::string image_;
  std::shared_ptr<ResourcePreloader> preloader_;
  int completions_ = 0;
};

TEST_F(ResourcePreloaderTest, FirstLaunchLoadsImagesAndVideosOnceTheValuesAreActive) {
  // Only the "-6" variant of bg1 is served, so the image can exist only if the preloader asks for
  // the suffixed name while storing it under the listed one.
  fake_->answer("media.test/onboard/bg1-6.jpg", net::FakeTransport::Answer::reply(image_));
  fake_->answer("media.test/onboard/intro.mp4", net::FakeTransport::Answer::reply("movie bytes"));
  // The video is listed under https in screen 1 and under http in screen 2. The single answer for
  // its path serves both.
  fetchRemoteWithoutActivating(
      {{"onboard_v2_screen1_background",
        R"(["media.test/onboard/bg1.jpg", "https://media.test/onboard/intro.mp4"])"},
       {"onboard_v2_screen2_background", R"(["http://media.test/onboard/intro.mp4"])"}});
  preloader_->preloadResource();
  // Nothing is ready until the run loop runs, so preloadResource itself does not wait for the
  // downloads.
  EXPECT_FALSE(preloader_->isReady());
  runFor(5);

  EXPECT_TRUE(preloader_->isReady());
  EXPECT_EQ(completions_, 1);
  EXPECT_FALSE(preloader_->completitionBlock()) << "cleared after its one run";
  // bg1.jpg was listed without a scheme and is found under https, the scheme that urlsOfList adds.
  auto image = preloader_->imageForUrl(url("https://media.test/onboard/bg1.jpg"));
  ASSERT_TRUE(image) << "the device variant was downloaded, looked up by the listed name";
  EXPECT_EQ(image->pixelWidth(), 4);
  auto local = preloader_->localUrlForUrl(url("https://media.test/onboard/intro.mp4"));
  ASSERT_TRUE(local);
  EXPECT_TRUE(local->isFileURL());
  auto player = preloader_->playerForUrl(*local);
  ASSERT_TRUE(player);
  // The player is muted and plays the local file copy rather than the remote address.
  EXPECT_TRUE(player->isMuted());
  EXPECT_EQ(player->currentItem()->url(), *local);
}

TEST_F(ResourcePreloaderTest, EveryBatchEndsWhateverTheListsAndDownloadsDo) {
  struct Case {
    const char* name;
    foundation::Value::Dictionary remote;
  };
  fake_->answer("/missing-6.jpg", net::FakeTransport::Answer::reply("no", 404));
  fake_->answer("/broken.mp4", net::FakeTransport::Answer::failure(
                                   net::urlError(net::URLErrorNotConnectedToInternet, "offline")));
  fake_->answer("/junk-6.jpg", net::FakeTransport::Answer::reply("not an image"));
  // The cases are a non-list value, an array holding a number, no value at all, and a list whose
  // every entry fails, including one with no file extension. Each must still end ready with
  // exactly one completion.
  const Case cases[] = {
      {"a number", {{"onboard_v2_screen1_background", 12}}},
      {"an array with a number", {{"onboard_v2_screen1_background", R"(["media.test/a.jpg", 3])"}}},
      {"no value at all", {}},
      {"failing downloads",
       {{"onboard_v2_screen1_background",
         R"(["media.test/missing.jpg", "media.test/broken.mp4", "media.test/junk.jpg", "media.test/noparts"])"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh preloader and block are needed for each case, because a finished preloader clears
    // its completion block.
    preloader_ = std::make_shared<ResourcePreloader>();
    completions_ = 0;
    preloader_->setCompletitionBlock([this] { ++completions_; });
    fetchRemoteWithoutActivating(c.remote);
    preloader_->preloadResource();
    runFor(5);
    EXPECT_TRUE(preloader_->isReady());
    EXPECT_EQ(completions_, 1);
    EXPECT_FALSE(preloader_->imageForUrl(url("https://media.test/missing.jpg")));
    EXPECT_FALSE(preloader_->localUrlForUrl(url("https://media.test/broken.mp4")));
  }
}

TEST_F(ResourcePreloaderTest, LaterLaunchesListNothingAndAreReadyAtOnce) {
  foundation::UserDefaults::standard().setInteger(2, "kAppRunCount");
  fetchRemoteWithoutActivating({{"onboard_v2_screen1_background", R"(["media.test/onboard/bg1.jpg"])"}});
  // The log is cleared after the fetch, so only requests made by preloadResource would show.
  fake_->clearLog();
  preloader_->preloadResource();
  runUntilIdle();
  EXPECT_TRUE(preloader_->isReady());
  EXPECT_EQ(completions_, 1);
  EXPECT_TRUE(fake_->log().empty());
}

TEST_F(ResourcePreloaderTest, LocalUrlsSkipWhatWasNotPreloaded) {
  fake_->answer("/a.mp4", net::FakeTransport::Answer::reply("a"));
  fake_->answer("/c.MOV", net::FakeTransport::Answer::reply("c"));
  fetchRemoteWithoutActivating(
      {{"onboard_v2_screen2_background", R"(["media.test/v/a.mp4", "media.test/v/c.MOV"])"}});
  preloader_->preloadResource();
  runFor(5);
  // b.mp4 was never listed and is dropped. The http address on another host still maps to the
  // preloaded c.MOV, and results keep the input order.
  auto local =
      preloader_->localUrlsForUrls({url("https://media.test/v/a.mp4"), url("https://media.test/v/b.mp4"),
                                    url("http://elsewhere.test/c.MOV")});
  ASSERT_EQ(local.size(), 2u);
  EXPECT_EQ(local[0].lastPathComponent(), "a.mp4");
  EXPECT_EQ(local[1].lastPathComponent(), "c.MOV");
  // A video that was not preloaded gives no player.
  EXPECT_FALSE(preloader_->playerForUrl(url("https://media.test/v/b.mp4")));
}

TEST_F(ResourcePreloaderTest, ListsAreArraysOfAddressTexts) {
  struct Case {
    std::string json;
    std::vector<std::string> expected;
  };
  // Scheme-less entries gain https, and http and https entries are kept. An entry with a space is
  // dropped alone. A JSON object, plain text that is not JSON, or an empty array yields no
  // addresses.
  const Case cases[] = {
      {R"(["a.test/x.jpg", "http://b.test/y.mp4", "https://c.test/z.MOV"])",
       {"https://a.test/x.jpg", "http://b.test/y.mp4", "https://c.test/z.MOV"}},
      {R"(["has space/x.jpg", "d.test/ok.jpg"])", {"https://d.test/ok.jpg"}},
      {R"({"a": "b"})", {}},
      {"onboard_v2_screen1_background", {}},
      {"[]", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::vector<std::string> got;
    for (const auto& u : ResourcePreloader::urlsOfList(c.json)) got.push_back(u.absoluteString());
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
}  // namespace testing_support
