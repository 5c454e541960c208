/*
 * Runs the image manager, downloader, prefetcher and view binding against the local media server.
 * SetUp reads the media address from the env file in the server data directory and resets the
 * shared cache and downloader before and after each test. load starts a request, records progress
 * and the completion in a shared Result, and waits on the virtual clock. The tests cover a first
 * download, disk answers, refetching a truncated file, a missing file that stores nothing,
 * serialized prefetching, and queue delivery on a real clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageCacheError.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/imagecache/ImageManager.h"
#include "platform/imagecache/ImagePrefetcher.h"
#include "platform/imagecache/ImageViewBinding.h"
#include "platform/net/HttpClient.h"
#include "support/SourceDir.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace testing_support {
namespace {

using imagecache::ImageCache;
using imagecache::ImageCacheType;
namespace fs = std::filesystem;

// The local server's media, found through the env file the ctest fixture wrote.
class ImageCacheServerTest : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    data_ = testing_support::serverDataDir();
    std::ifstream env(data_ + "/env");
    for (std::string line; std::getline(env, line);) {
      // rfind with position 0 is a prefix test; if several lines match, the last one wins.
      if (line.rfind("TESVANE_MEDIA_URL=", 0) == 0) media_ = line.substr(18);
    }
    ASSERT_FALSE(media_.empty()) << "no local server: start it with server/tesvane-server start";
    net::HttpClient::shared().setTransport(nullptr);
    ImageCache::sharedImageCache().resetForTesting();
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
  }
  void TearDown() override {
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
    ImageCache::sharedImageCache().resetForTesting();
    VirtualClockTest::TearDown();
  }
  bool waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) runFor(0.1);
    return done();
  }
  struct Result {
    int completions = 0;
    std::shared_ptr<uikit::Image> image;
    std::optional<foundation::Error> error;
    ImageCacheType type = ImageCacheType::none;
    std::int64_t received = 0, expected = 0;
  };
  Result load(const std::string& url) {
    // The Result lives on the heap and is shared by both callbacks, so a callback that runs after
    // load returns still writes to live memory.
    auto result = std::make_shared<Result>();
    imagecache::ImageManager::sharedManager().loadImageWithURL(
        url, nullptr, {},
        [result](std::int64_t r, std::int64_t e) {
          result->received = r;
          result->expected = e;
        },
        [result](std::shared_ptr<uikit::Image> image, std::optional<foundation::Error> error,
                 ImageCacheType type, const std::string&) {
          ++result->completions;
          result->image = image;
          result->error = error;
          result->type = type;
        });
    EXPECT_TRUE(waitUntil([&] { return result->completions > 0; })) << url;
    return *result;
  }
  static std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempHome home_;
  std::string data_;
  std::string media_;
};

TEST_F(ImageCacheServerTest, DownloadsWithProgressKeepsTheServersBytesAndAnswersFromDiskAfterwards) {
  const std::string url = media_ + "/wallpapers/wp-001-42.jpg";
  const std::string original = bytesOf(data_ + "/media/wallpapers/wp-001-42.jpg");
  ASSERT_FALSE(original.empty());
  // With memory caching off, the second load has to come from disk and report the disk type.
  ImageCache::sharedImageCache().setShouldCacheImagesInMemory(false);

  const Result fresh = load(url);
  ASSERT_TRUE(fresh.image) << (fresh.error ? fresh.error->localizedDescription : "");
  // Type none marks an image that was just fetched from the network rather than taken from a
  // cache.
  EXPECT_EQ(fresh.type, ImageCacheType::none);
  EXPECT_EQ(fresh.image->pixelWidth(), 312);
  EXPECT_EQ(fresh.image->pixelHeight(), 390);
  EXPECT_EQ(fresh.received, std::int64_t(original.size()));
  EXPECT_EQ(fresh.expected, std::int64_t(original.size()));
  const std::string cached = ImageCache::sharedImageCache().cachePathForKey(url);
  EXPECT_TRUE(bytesOf(cached) == original);

  EXPECT_EQ(load(url).type, ImageCacheType::disk);

  // Cut short on disk: fetched again from the server.
  fs::resize_file(cached, original.size() / 3);
  foundation::ConsoleCapture console;
  const Result again = load(url);
  ASSERT_TRUE(again.image);
  EXPECT_EQ(again.type, ImageCacheType::none);
  EXPECT_TRUE(console.contains("damaged"));
  EXPECT_TRUE(bytesOf(cached) == original);
}

TEST_F(ImageCacheServerTest, MissingMediaFailsAndLeavesNothingOnDisk) {
  const std::string url = media_ + "/wallpapers/no-such-wallpaper.jpg";
  const Result missing = load(url);
  EXPECT_FALSE(missing.image);
  ASSERT_TRUE(missing.error);
  // A missing file on the server yields the invalid-status error, and no disk entry may remain for
  // its key.
  EXPECT_EQ(missing.error->code, imagecache::ImageCacheErrorInvalidDownloadStatusCode);
  EXPECT_FALSE(ImageCache::sharedImageCache().diskImageDataExistsWithKey(url));
}

TEST_F(ImageCacheServerTest, PrefetchedBadgesAndViewBindingUseTheServersMedia) {
  // One download at a time, newest request first, so the three prefetched badges and the wallpaper
  // bound to the view queue behind each other.
  imagecache::ImageDownloader::sharedDownloader().setMaxConcurrentDownloads(1);
  imagecache::ImageDownloader::sharedDownloader().setExecutionOrder(
      imagecache::DownloaderExecutionOrder::LIFO);
  std::vector<std::string> badges;
  for (const char* name : {"new", "hot", "top"}) badges.push_back(media_ + "/badges/badge-" + name + ".png");
  imagecache::ImagePrefetcher::sharedImagePrefetcher().prefetchURLs(badges);

  auto view = std::make_shared<uikit::ImageView>();
  bool shown = false;
  imagecache::setImageWithURL(view, media_ + "/wallpapers/wp-002-42.jpg", nullptr,
                              [&](auto image, auto, auto, const std::string&) { shown = image != nullptr; });
  ASSERT_TRUE(
      waitUntil([&] { return imagecache::ImagePrefetcher::sharedImagePrefetcher().pendingCount() == 0; }));
  EXPECT_TRUE(shown);
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->pixelWidth(), 312);
  for (const auto& badge : badges)
    EXPECT_TRUE(ImageCache::sharedImageCache().diskImageDataExistsWithKey(badge)) << badge;
}

// Off the virtual clock the cache's queue runs on worker threads: the same answers, on the same queues.
TEST_F(ImageCacheServerTest, RealClockDeliversProgressOnTheCacheQueueAndTheImageOnMain) {
  // The switch to real time is undone before any assertion, so a failed ASSERT cannot leave later
  // tests on the real clock.
  foundation::RunLoop::main().setVirtual(false);
  ImageCache::sharedImageCache().setShouldCacheImagesInMemory(false);
  std::atomic<int> progressOffQueue{0};
  std::atomic<bool> done{false};
  std::string completionQueue;
  std::shared_ptr<uikit::Image> image;
  const std::string url = media_ + "/wallpapers/wp-003-x.jpg";
  imagecache::ImageManager::sharedManager().loadImageWithURL(
      url, nullptr, {},
      [&](std::int64_t, std::int64_t) {
        // Counts progress callbacks that arrive on any queue other than "imagecache"; the test
        // expects none.
        if (foundation::DispatchQueue::currentLabel() != "imagecache") ++progressOffQueue;
      },
      [&](std::shared_ptr<uikit::Image> loaded, std::optional<foundation::Error>, ImageCacheType,
          const std::string&) {
        completionQueue = foundation::DispatchQueue::currentLabel();
        image = loaded;
        done = true;
      });
  // 200 steps of 0.05 seconds bound the real-time wait to about ten seconds.
  for (int i = 0; i < 200 && !done; ++i) foundation::RunLoop::main().runFor(0.05);
  foundation::RunLoop::main().setVirtual(true);
  ASSERT_TRUE(done);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 1125);
  EXPECT_EQ(completionQueue, "main");
  EXPECT_EQ(progressOffQueue, 0);
  EXPECT_TRUE(ImageCache::sharedImageCache().diskImageDataExistsWithKey(url));
}

}  // namespace
}  // namespace testing_support
