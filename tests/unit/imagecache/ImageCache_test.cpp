/*
 * Tests the image cache's disk and memory stores: which URLs get keys, how file paths are formed,
 * when a file counts as an image, least-recently-used eviction in memory, trimming by age and then
 * size, the order of asynchronous disk operations, backup exclusion, and the reactions to memory
 * warnings and backgrounding. storeAt moves the device wall clock while writing a file, which sets
 * the file's age, and then restores the clock. onDisk checks the cache path derived from a name's
 * URL.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImageCacheFixture.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/MemoryCache.h"
#include "platform/uikit/Application.h"

namespace testing_support {
namespace {

using imagecache::ImageCache;
namespace fs = std::filesystem;

class ImageCacheStoreTest : public ImageCacheTest {
 protected:
  ImageCache& cache() { return ImageCache::sharedImageCache(); }
  // Stores `bytes` bytes of image data under `name` at the device time now + `at` seconds.
  void storeAt(const std::string& name, double at, std::size_t bytes = 1000) {
    // Saving and restoring the wall clock keeps a backdated write from shifting the time that
    // later steps see.
    const double start = foundation::RunLoop::wallClockNow();
    foundation::RunLoop::moveWallClock(at);
    foundation::Data data = jpeg(8, 8);
    // resize pads or cuts the JPEG to exactly bytes bytes, so the sizes in the trim and size tests
    // add up predictably.
    data.resize(bytes, 0);
    cache().storeImageDataToDisk(data, url(name));
    foundation::RunLoop::setWallClock(start);
  }
  bool onDisk(const std::string& name) { return fs::exists(cache().cachePathForKey(url(name))); }
};

TEST_F(ImageCacheStoreTest, CacheKeysAreHttpUrlsOnly) {
  // Only http and https URLs with a host get a key, whatever the case of the scheme, and the key
  // is the URL unchanged.
  struct Case {
    std::string url;
    bool hasKey;
  } cases[] = {{"http://media.test/a.jpg", true},
               {"HTTPS://media.test/a.jpg?x=1", true},
               {"ftp://media.test/a.jpg", false},
               {"file:///etc/passwd", false},
               {"not a url", false},
               {"", false},
               {"http:///no-host.jpg", false},
               {"/relative/a.jpg", false}};
  for (const auto& c : cases) {
    const auto key = ImageCache::cacheKeyForURL(c.url);
    EXPECT_EQ(key.has_value(), c.hasKey) << c.url;
    if (key) {
      EXPECT_EQ(*key, c.url);
    }
  }
}

TEST_F(ImageCacheStoreTest, FilesLiveUnderTheHomeCachesNamedByAHashWithTheirExtension) {
  const std::string folder = foundation::DeviceHome::cachesPath() + "/images";
  EXPECT_EQ(cache().diskCachePath(), folder);
  // The path depends only on the key: the same key gives the same path and a different key gives a
  // different one.
  const std::string path = cache().cachePathForKey("http://media.test/a/b.jpg");
  EXPECT_EQ(fs::path(path).parent_path().string(), folder);
  EXPECT_EQ(fs::path(path).extension(), ".jpg");
  EXPECT_EQ(path, cache().cachePathForKey("http://media.test/a/b.jpg"));
  EXPECT_NE(path, cache().cachePathForKey("http://media.test/a/c.jpg"));
  // Nothing of the URL beyond a plain extension reaches the file name.
  for (const std::string hostile : {"http://media.test/x/..%2F..%2Fescape", "http://media.test/a.j/../pg",
                                    "http://media.test/a.%2F..%2Fx"}) {
    // Each hostile URL must still land directly in the cache folder with a 32-character stem, so
    // separators and dot segments never reach the file name.
    const fs::path p = cache().cachePathForKey(hostile);
    EXPECT_EQ(p.parent_path().string(), folder) << hostile;
    EXPECT_EQ(p.filename().string().find('/'), std::string::npos);
    EXPECT_EQ(p.stem().string().size(), 32u) << hostile;
  }
}

TEST_F(ImageCacheStoreTest, ExistenceNeedsANonEmptyImageFile) {
  EXPECT_FALSE(cache().diskImageDataExistsWithKey(url("a")));
  storeAt("a", 0);
  EXPECT_TRUE(cache().diskImageDataExistsWithKey(url("a")));
  // An empty file and a file holding non-image bytes both count as absent.
  for (const std::string& junk : {std::string(), std::string("<html>not found</html>")}) {
    std::ofstream(cache().cachePathForKey(url("b")), std::ios::binary | std::ios::trunc) << junk;
    EXPECT_FALSE(cache().diskImageDataExistsWithKey(url("b"))) << junk;
  }
}

TEST_F(ImageCacheStoreTest, MemoryNeverHoldsMoreThanItsLimitAndDropsTheLeastRecentlyUsed) {
  imagecache::MemoryCache memory;
  memory.setCountLimit(3);
  auto image = uikit::Image::solid({1, 1}, 1, 1, 1, 1);
  for (int i = 0; i < 3; ++i) memory.setObject(image, std::to_string(i));
  // With the limit at 3, this read makes the order 1, 2, 0; adding 3, 4 and 5 then evicts 1, 2 and
  // finally 0.
  EXPECT_TRUE(memory.objectForKey("0"));  // now the most recently used
  for (int i = 3; i < 10; ++i) {
    memory.setObject(image, std::to_string(i));
    EXPECT_LE(memory.count(), 3u);
  }
  EXPECT_FALSE(memory.objectForKey("0"));
  EXPECT_TRUE(memory.objectForKey("9"));
  // Lowering the limit evicts at once, keeping only the most recently used key, 9.
  memory.setCountLimit(1);
  EXPECT_EQ(memory.count(), 1u);
  EXPECT_TRUE(memory.objectForKey("9"));
}

TEST_F(ImageCacheStoreTest, TrimRemovesExpiredFilesThenTheOldestUntilTheRestFits) {
  const double day = 86400;
  storeAt("expired", -8 * day);
  storeAt("old", -3 * day);
  storeAt("middle", -2 * day);
  storeAt("new", -1 * day);
  cache().setMaxDiskSize(2500);  // room for two of the three young files
  bool done = false;
  // Trace: expired goes on age alone; the three young files then total 3000 bytes, over the 2500
  // limit, so the oldest, old, goes and the remaining 2000 bytes fit.
  cache().deleteOldFilesWithCompletion([&] { done = true; });
  runUntilIdle();
  ASSERT_TRUE(done);
  EXPECT_FALSE(onDisk("expired"));
  EXPECT_FALSE(onDisk("old"));
  EXPECT_TRUE(onDisk("middle"));
  EXPECT_TRUE(onDisk("new"));

  // No limit: only age counts.
  cache().setMaxDiskSize(0);
  // This 100000-byte file survives because a zero size limit turns off the size pass.
  storeAt("big", 0, 100000);
  cache().deleteOldFilesWithCompletion(nullptr);
  runUntilIdle();
  EXPECT_TRUE(onDisk("big"));
}

TEST_F(ImageCacheStoreTest, DiskOperationsAnswerOnMainInRequestOrder) {
  storeAt("a", 0, 1000);
  storeAt("b", 0, 3000);
  std::vector<std::string> answers;
  std::vector<std::string> queues;
  auto size = [&](std::uint64_t count, std::uint64_t bytes) {
    answers.push_back("size " + std::to_string(count) + "/" + std::to_string(bytes));
    queues.push_back(foundation::DispatchQueue::currentLabel());
  };
  cache().calculateSizeWithCompletion(size);
  cache().deleteOldFilesWithCompletion([&] { answers.push_back("trimmed"); });
  cache().clearDiskWithCompletion([&] {
    answers.push_back("cleared");
    queues.push_back(foundation::DispatchQueue::currentLabel());
  });
  cache().calculateSizeWithCompletion(size);
  EXPECT_TRUE(answers.empty());  // never inline
  runUntilIdle();
  // The first size call sees 2 files of 1000 + 3000 = 4000 bytes, and the last sees 0/0 after the
  // clear, so the calls ran in the order they were made.
  EXPECT_EQ(answers, (std::vector<std::string>{"size 2/4000", "trimmed", "cleared", "size 0/0"}));
  // Only the two size calls and the clear record a queue, hence three entries.
  EXPECT_EQ(queues, (std::vector<std::string>{"main", "main", "main"}));
}

TEST_F(ImageCacheStoreTest, FolderIsKeptOutOfBackupsWhenAsked) {
  cache().setShouldExcludeFromBackup(true);
  // The backup flag is checked after a store, once the folder exists.
  storeAt("a", 0);
  EXPECT_TRUE(foundation::FileManager::defaultManager().isExcludedFromBackup(cache().diskCachePath()));
}

TEST_F(ImageCacheStoreTest, MemoryWarningEmptiesMemoryAndLeavingTheScreenTrimsTheDisk) {
  cache().storeImageInMemory(uikit::Image::solid({1, 1}, 1, 1, 1, 1), url("a"));
  foundation::NotificationCenter::defaultCenter().postNotificationName(
      uikit::Application::didReceiveMemoryWarningNotification);
  // The memory warning empties memory synchronously; no drain is needed before the check.
  EXPECT_EQ(cache().memoryCount(), 0u);

  storeAt("expired", -8 * 86400);
  foundation::NotificationCenter::defaultCenter().postNotificationName(
      uikit::Application::didEnterBackgroundNotification);
  // The trim on entering the background is asynchronous, so the queues are drained before
  // checking.
  runUntilIdle();
  EXPECT_FALSE(onDisk("expired"));
}

}  // namespace
}  // namespace testing_support
