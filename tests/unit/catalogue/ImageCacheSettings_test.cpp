/*
 * Checks the image cache and downloader settings that creating the catalogue applies. The fixture
 * resets the shared cache and downloader and routes downloads to a fake fetcher, whose requests
 * the test completes by hand. One test reads the settings right after creation. One follows the
 * once-a-minute timer that sets the disk limit from the user's cache-size settings. One lets a
 * catalogue with real prefetching download the category icons and title badges into the disk
 * cache.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CatalogueFixture.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/FakeImageFetcher.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/uikit/Image.h"

namespace testing_support {
namespace {

using imagecache::ImageCache;
using imagecache::ImageDownloader;
using tesvane::DataParseSingleton;

class ImageCacheSettingsTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // The cache and downloader are shared objects that outlive one test, and creation writes its
    // settings into them, so they are reset before any catalogue exists.
    ImageCache::sharedImageCache().resetForTesting();
    ImageDownloader::sharedDownloader().resetForTesting();
    fetcher_ = std::make_shared<imagecache::FakeImageFetcher>();
    ImageDownloader::sharedDownloader().setFetcher(fetcher_);
  }
  void TearDown() override {
    ImageDownloader::sharedDownloader().resetForTesting();
    ImageCache::sharedImageCache().resetForTesting();
    CatalogueTest::TearDown();
  }
  std::shared_ptr<imagecache::FakeImageFetcher> fetcher_;
};

// The real prefetch of the catalogue (the usual test catalogue only records it).
class PrefetchingCatalogue : public TestCatalogue {
 protected:
  // Calls the base implementation by qualified name, past TestCatalogue's recording override, so
  // the URLs reach the downloader and its fake fetcher.
  void prefetchImageURLs(const std::vector<std::string>& urls) override {
    DataParseSingleton::prefetchImageURLs(urls);
  }
};

TEST_F(ImageCacheSettingsTest, CreationSetsUpTheImageCacheForDiskOnlyNewestFirstDownloads) {
  createCatalogue();
  const auto& cache = ImageCache::sharedImageCache();
  EXPECT_TRUE(cache.shouldExcludeFromBackup());
  EXPECT_FALSE(cache.shouldCacheImagesInMemory());
  // 100 * 1024 * 1024 = 104857600 bytes.
  EXPECT_EQ(cache.maxDiskSize(), 104857600u);
  EXPECT_FALSE(cache.shouldDecompressImages());
  EXPECT_EQ(cache.maxMemoryCountLimit(), 15u);
  const auto& downloader = ImageDownloader::sharedDownloader();
  EXPECT_EQ(downloader.executionOrder(), imagecache::DownloaderExecutionOrder::LIFO);
  EXPECT_EQ(downloader.maxConcurrentDownloads(), 1);
  EXPECT_EQ(downloader.downloadTimeout(), 30);
}

TEST_F(ImageCacheSettingsTest, TrimRunsEveryMinuteUnderTheSettingsLimit) {
  auto& defaults = foundation::UserDefaults::standard();
  // kCurrentCacheSize counts megabytes: 3000 * 1048576 = 3145728000 bytes is the limit the first
  // tick sets.
  defaults.setInteger(3000, "kCurrentCacheSize");
  defaults.setBool(true, "kMemoryManagement");
  // One stored image gives the tick something to report: file count 1 and a total size equal to
  // this JPEG's byte count.
  const auto image = *uikit::Image::solid({4, 4}, 1, 1, 0, 0)->jpegData(0.9);
  ImageCache::sharedImageCache().storeImageDataToDisk(image, "http://media.test/w/a.jpg");
  foundation::ConsoleCapture console;
  createCatalogue();
  // At 59 seconds the first tick has not fired yet; the tick at 60 applies the limit and logs.
  runFor(59);
  EXPECT_EQ(ImageCache::sharedImageCache().maxDiskSize(), 104857600u);
  EXPECT_FALSE(console.contains("file count"));
  runFor(1);
  EXPECT_EQ(ImageCache::sharedImageCache().maxDiskSize(), 3145728000u);
  EXPECT_TRUE(console.contains("file count = 1"));
  EXPECT_TRUE(console.contains("total size = " + std::to_string(image.size())));

  // A smaller limit trims the disk at the next tick; switching the limit off stops the ticks.
  defaults.setInteger(250, "kCurrentCacheSize");
  // 250 * 1048576 = 262144000 bytes, applied at the next tick.
  runFor(60);
  EXPECT_EQ(ImageCache::sharedImageCache().maxDiskSize(), 262144000u);
  defaults.setBool(false, "kMemoryManagement");
  // With kMemoryManagement off, restarting the timer schedules no tick, so the hand-set limit of 1
  // byte survives two minutes.
  catalogue_->startTimer();
  ImageCache::sharedImageCache().setMaxDiskSize(1);
  runFor(120);
  EXPECT_EQ(ImageCache::sharedImageCache().maxDiskSize(), 1u);
}

TEST_F(ImageCacheSettingsTest, CategoryIconsAndTitleBadgesArePrefetchedIntoTheDiskCache) {
  server_->answerFind("Category", array({category("k1", "Cats", 1)}));
  server_->answerFind("WallpaperTitles",
                      array({foundation::Value::Dictionary{
                          {"objectId", "t1"}, {"url", "http://media.test/t/1.png"}, {"isActive", true}}}));
  auto catalogue = std::make_shared<PrefetchingCatalogue>();
  DataParseSingleton::setSharedManagerForTesting(catalogue);
  catalogue->init();
  // Creation starts the Category and WallpaperTitles queries; running until idle delivers the fake
  // answers and starts the prefetch downloads.
  runUntilIdle();
  std::vector<std::string> fetched;
  // The downloader runs one download at a time in LIFO order. The loop finishes whichever request
  // is running, then lets the next one start, and the sort makes the comparison independent of
  // that order.
  while (!fetcher_->running().empty()) {
    const std::string u = fetcher_->running().front();
    fetched.push_back(u);
    fetcher_->finish(u, *uikit::Image::solid({4, 4}, 1, 1, 0, 0)->pngData());
    runUntilIdle();
  }
  std::sort(fetched.begin(), fetched.end());
  EXPECT_EQ(fetched, (std::vector<std::string>{"http://media.test/c/k1.png", "http://media.test/t/1.png"}));
  EXPECT_TRUE(ImageCache::sharedImageCache().diskImageDataExistsWithKey("http://media.test/c/k1.png"));
  // This catalogue was not made by createCatalogue, so catalogue_ does not hold it and the test
  // unregisters it itself.
  DataParseSingleton::setSharedManagerForTesting(nullptr);
}

}  // namespace
}  // namespace testing_support
