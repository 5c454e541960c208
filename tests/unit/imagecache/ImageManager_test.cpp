/*
 * Tests the image manager end to end, on top of the cache and the downloader. It covers network
 * loads that are stored on disk before the caller hears back, later answers from disk or memory,
 * scale taken from the file name, scale-down of large images, damaged cache files, disks that
 * refuse writes, and failure reporting. It also covers loads bound to an owner object, which a
 * newer load, a cancel or the owner's release silences. loaded() starts a load, optionally bound
 * to an object, and drains the queues: a cache hit has already answered when it returns, while a
 * network load waits on the fake fetcher.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImageCacheFixture.h"
#include "platform/foundation/Console.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageCacheError.h"
#include "platform/imagecache/ImageManager.h"
#include "platform/net/NetError.h"

namespace testing_support {
namespace {

using imagecache::ImageCache;
using imagecache::ImageCacheType;
using imagecache::ImageManager;
namespace fs = std::filesystem;

class ImageManagerTest : public ImageCacheTest {
 protected:
  ImageCache& cache() { return ImageCache::sharedImageCache(); }
  std::shared_ptr<Heard> loaded(const std::string& u, const std::shared_ptr<void>& boundTo = nullptr) {
    auto heard = std::make_shared<Heard>();
    load(u, heard, boundTo);
    runUntilIdle();
    return heard;
  }
};

TEST_F(ImageManagerTest, LoadsFromTheNetworkStoresOnDiskFirstThenAnswersFromDiskOrMemory) {
  // With memory caching off, a repeat load can only be answered from disk.
  cache().setShouldCacheImagesInMemory(false);
  auto first = loaded(url("a"));
  ASSERT_TRUE(fetcher_->isRunning(url("a")));
  // An expected size of -1 is passed to the caller unchanged.
  fetcher_->sendProgress(url("a"), 10, -1);
  fetcher_->sendProgress(url("a"), 100, 400);
  runUntilIdle();
  EXPECT_EQ(first->progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{10, -1}, {100, 400}}));
  // Progress runs on the imagecache queue, while completions run on main.
  EXPECT_EQ(first->progressQueues, (std::vector<std::string>{"imagecache", "imagecache"}));

  const std::string path = cache().cachePathForKey(url("a"));
  bool fileThereAtCompletion = false;
  // A second load of the same URL while the first is running joins its download; its completion
  // records whether the file was already on disk by then.
  imagecache::ImageManager::sharedManager().loadImageWithURL(
      url("a"), nullptr, {}, nullptr,
      [&](std::shared_ptr<uikit::Image>, std::optional<foundation::Error>, ImageCacheType,
          const std::string&) { fileThereAtCompletion = fs::exists(path); });
  fetcher_->finish(url("a"), jpeg(30, 20));
  runUntilIdle();
  EXPECT_EQ(fetcher_->started().size(), 1u);  // both loads shared one download
  ASSERT_EQ(first->completions, 1);
  ASSERT_TRUE(first->image);
  EXPECT_EQ(first->image->pixelWidth(), 30);
  // A type of none marks an image that came from the network rather than from a cache.
  EXPECT_EQ(first->type, ImageCacheType::none);
  EXPECT_EQ(first->completionQueue, "main");
  EXPECT_TRUE(fileThereAtCompletion);
  EXPECT_EQ(cache().memoryCount(), 0u);

  auto fromDisk = loaded(url("a"));
  EXPECT_EQ(fromDisk->type, ImageCacheType::disk);
  EXPECT_EQ(fromDisk->completionQueue, "main");
  ASSERT_TRUE(fromDisk->image);
  EXPECT_EQ(fromDisk->image->pixelHeight(), 20);

  cache().setShouldCacheImagesInMemory(true);
  // The first load after memory caching is turned on still comes from disk and fills memory; the
  // next one is a memory hit.
  EXPECT_EQ(loaded(url("a"))->type, ImageCacheType::disk);
  EXPECT_EQ(loaded(url("a"))->type, ImageCacheType::memory);
  EXPECT_EQ(fetcher_->started().size(), 1u);
}

TEST_F(ImageManagerTest, ScaleComesFromTheFileNameAndLargeImagesCanBeScaledDown) {
  // Finishing a URL that has no running fetch is ignored.
  fetcher_->finish(url("x"), {});  // nothing running: no effect
  auto heard = loaded("http://media.test/icon@2x.png");
  // The @2x suffix gives scale 2, so an image 40 pixels wide is 20 points wide.
  fetcher_->finish("http://media.test/icon@2x.png", jpeg(40, 20));
  runUntilIdle();
  ASSERT_TRUE(heard->image);
  EXPECT_EQ(heard->image->scale(), 2);
  EXPECT_EQ(heard->image->size().width, 20);

  // Decoding a 5000 by 4000 image with scale-down on keeps it within kScaleDownPixelLimit pixels
  // and keeps its 5:4 ratio.
  const auto big = ImageCache::sharedImageCache().decodeImageData(jpeg(5000, 4000), url("big"), true);
  ASSERT_TRUE(big);
  EXPECT_LE(std::int64_t(big->pixelWidth()) * big->pixelHeight(), ImageCache::kScaleDownPixelLimit);
  EXPECT_NEAR(double(big->pixelWidth()) / big->pixelHeight(), 1.25, 0.01);
}

TEST_F(ImageManagerTest, DamagedCacheFilesCountAsAbsentAndAreFetchedAgain) {
  cache().setShouldCacheImagesInMemory(false);
  const foundation::Data good = jpeg(64, 48);
  struct Case {
    const char* name;
    foundation::Data bytes;
  } cases[] = {
      {"truncated", foundation::Data(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
      {"garbage", foundation::Data(500, 0x5a)},
      {"empty", foundation::Data()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string u = url(c.name);
    // The folder has to exist before a damaged file can be written into it by hand.
    fs::create_directories(cache().diskCachePath());
    std::ofstream(cache().cachePathForKey(u), std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    foundation::ConsoleCapture console;
    auto heard = loaded(u);
    // The damaged file does not count as cached, so the load goes to the network.
    ASSERT_TRUE(fetcher_->isRunning(u));
    fetcher_->finish(u, good);
    runUntilIdle();
    ASSERT_TRUE(heard->image);
    EXPECT_EQ(heard->type, ImageCacheType::none);
    EXPECT_TRUE(cache().diskImageDataExistsWithKey(u));
    // The good bytes have replaced the damaged file, so the next load is a disk hit.
    EXPECT_EQ(loaded(u)->type, ImageCacheType::disk);
  }
}

TEST_F(ImageManagerTest, DiskThatRefusesFilesLeavesTheImageShowingFromMemory) {
  cache().setShouldCacheImagesInMemory(false);
  cache().setMaxMemoryCountLimit(2);
  struct Case {
    const char* name;
    std::function<void()> breakDisk;
  } cases[] = {
      {"full",
       [&] {
         // The first case injects a disk-full error; the second clears the injected failure and
         // puts a plain file where the folder should be.
         cache().failDiskWrites(foundation::Error{"NSPOSIXErrorDomain", 28, "No space left on device"});
       }},
      {"unwritable folder",
       [&] {
         cache().failDiskWrites(std::nullopt);
         std::error_code ec;
         fs::remove_all(cache().diskCachePath(), ec);
         std::ofstream(cache().diskCachePath()) << "a file where the folder should be";
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakDisk();
    cache().clearMemory();
    foundation::ConsoleCapture console;
    for (const char* name : {"a", "b", "c"}) {
      auto heard = loaded(url(name));
      fetcher_->finish(url(name), jpeg(10, 10));
      runUntilIdle();
      ASSERT_TRUE(heard->image) << name;
      EXPECT_FALSE(cache().diskImageDataExistsWithKey(url(name)));
      // Even with memory caching off, an image whose disk write failed is kept in memory, within
      // the limit of two.
      EXPECT_LE(cache().memoryCount(), 2u);
    }
    // c was stored last, so it is still in memory, and loading it again starts no new fetch.
    EXPECT_TRUE(console.contains("could not store " + url("c")));
    const auto started = fetcher_->started().size();
    EXPECT_EQ(loaded(url("c"))->type, ImageCacheType::memory);
    EXPECT_EQ(fetcher_->started().size(), started);
  }
}

TEST_F(ImageManagerTest, ANewLoadOrACancelOnTheSameObjectSilencesTheOldOne) {
  auto cell = std::make_shared<int>(0);
  auto old = loaded(url("old"), cell);
  fetcher_->sendProgress(url("old"), 1, 10);
  runUntilIdle();
  ASSERT_EQ(old->progress.size(), 1u);

  // A new load bound to the same cell cancels the old fetch, and the old record hears nothing
  // more.
  auto current = loaded(url("new"), cell);
  EXPECT_EQ(fetcher_->cancelled(), std::vector<std::string>{url("old")});
  fetcher_->sendProgress(url("new"), 5, 10);
  fetcher_->finish(url("new"), jpeg(4, 4));
  runUntilIdle();
  EXPECT_EQ(old->progress.size(), 1u);
  EXPECT_EQ(old->completions, 0);
  EXPECT_EQ(current->completions, 1);

  // Cancelled while the disk is being read, and while the download runs.
  ImageCache::sharedImageCache().setShouldCacheImagesInMemory(false);
  auto hit = std::make_shared<Heard>();
  load(url("new"), hit, cell);
  // The cancel comes before any drain, so it catches the load while the disk read is still
  // pending.
  ImageManager::sharedManager().cancelLoadBoundTo(cell.get());
  auto running = loaded(url("third"), cell);
  // Cancelling while the download runs also cancels the fetch.
  ImageManager::sharedManager().cancelLoadBoundTo(cell.get());
  EXPECT_FALSE(fetcher_->isRunning(url("third")));
  runUntilIdle();
  EXPECT_EQ(hit->completions, 0);
  EXPECT_EQ(running->completions, 0);
  // After the cancels, no load remains bound to the cell.
  EXPECT_FALSE(ImageManager::sharedManager().loadBoundTo(cell.get()));
}

TEST_F(ImageManagerTest, ALoadWhoseObjectIsGoneCallsNothing) {
  auto cell = std::make_shared<int>(0);
  auto heard = loaded(url("a"), cell);
  // Releasing the owner silences its callbacks, but the download still finishes and is written to
  // disk.
  cell.reset();
  fetcher_->sendProgress(url("a"), 1, 2);
  fetcher_->finish(url("a"), jpeg(4, 4));
  runUntilIdle();
  EXPECT_TRUE(heard->progress.empty());
  EXPECT_EQ(heard->completions, 0);
  EXPECT_TRUE(ImageCache::sharedImageCache().diskImageDataExistsWithKey(url("a")));
}

TEST_F(ImageManagerTest, FailuresAnswerWithAnErrorAndTheNextRequestTriesAgain) {
  auto failed = loaded(url("a"));
  fetcher_->fail(url("a"), net::urlError(net::URLErrorTimedOut, "timed out"));
  runUntilIdle();
  EXPECT_EQ(failed->completions, 1);
  EXPECT_FALSE(failed->image);
  ASSERT_TRUE(failed->error);
  EXPECT_EQ(failed->error->code, net::URLErrorTimedOut);

  // Bytes that are not a whole image are never shown nor stored.
  const foundation::Data whole = jpeg(64, 48);
  // Six bytes of HTML, and a JPEG missing its last third.
  for (const foundation::Data& bytes :
       {foundation::Data{'<', 'h', 't', 'm', 'l', '>'},
        foundation::Data(whole.begin(), whole.end() - std::ptrdiff_t(whole.size() / 3))}) {
    auto notAnImage = loaded(url("a"));
    fetcher_->finish(url("a"), bytes);
    runUntilIdle();
    EXPECT_FALSE(notAnImage->image);
    ASSERT_TRUE(notAnImage->error);
    EXPECT_EQ(notAnImage->error->code, imagecache::ImageCacheErrorBadImageData);
    // No file is written for bytes that fail to decode.
    EXPECT_FALSE(fs::exists(ImageCache::sharedImageCache().cachePathForKey(url("a"))));
  }

  auto retried = loaded(url("a"));
  fetcher_->finish(url("a"), jpeg(4, 4));
  runUntilIdle();
  EXPECT_TRUE(retried->image);
  // Four fetches in all: the timed-out one, the two bad payloads and the retry. Each failure left
  // nothing cached, so each load fetched again.
  EXPECT_EQ(fetcher_->started().size(), 4u);

  // An ftp URL fails at once with an invalid-URL error, still answered on main.
  auto badUrl = loaded("ftp://media.test/a.jpg");
  EXPECT_EQ(badUrl->completions, 1);
  ASSERT_TRUE(badUrl->error);
  EXPECT_EQ(badUrl->error->code, imagecache::ImageCacheErrorInvalidURL);
  EXPECT_EQ(badUrl->completionQueue, "main");
}

}  // namespace
}  // namespace testing_support
