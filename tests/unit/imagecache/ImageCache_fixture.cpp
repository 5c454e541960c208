/*
 * Implements the shared image-cache fixture. Each test gets a fresh temporary home, a reset shared
 * cache and downloader, and a fake fetcher installed in the downloader, so downloads finish only
 * when the test says so. load() sends a request through the shared image manager and copies every
 * progress and completion callback into a Heard record, including the queue each one ran on.
 * finishAll() answers downloads one by one with the same small JPEG and reports the order they ran
 * in.
 */
#include "ImageCacheFixture.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/imagecache/ImageManager.h"

namespace testing_support {

void ImageCacheTest::SetUp() {
  VirtualClockTest::SetUp();
  home_ = std::make_unique<TempHome>();
  imagecache::ImageCache::sharedImageCache().resetForTesting();
  imagecache::ImageDownloader::sharedDownloader().resetForTesting();
  fetcher_ = std::make_shared<imagecache::FakeImageFetcher>();
  imagecache::ImageDownloader::sharedDownloader().setFetcher(fetcher_);
}

void ImageCacheTest::TearDown() {
  // Queued work is drained both before and after the resets, so no callback runs after the home
  // below is deleted.
  runUntilIdle();
  imagecache::ImageDownloader::sharedDownloader().resetForTesting();
  imagecache::ImageCache::sharedImageCache().resetForTesting();
  runUntilIdle();
  home_.reset();
  VirtualClockTest::TearDown();
}

void ImageCacheTest::load(const std::string& url, const std::shared_ptr<Heard>& heard,
                          const std::shared_ptr<void>& boundTo, bool highPriority) {
  imagecache::LoadOptions options;
  options.highPriority = highPriority;
  imagecache::ImageManager::sharedManager().loadImageWithURL(
      url, boundTo, options,
      [heard](std::int64_t received, std::int64_t expected) {
        heard->progress.emplace_back(received, expected);
        heard->progressQueues.push_back(foundation::DispatchQueue::currentLabel());
      },
      [heard](std::shared_ptr<uikit::Image> image, std::optional<foundation::Error> error,
              imagecache::ImageCacheType type, const std::string&) {
        ++heard->completions;
        heard->image = std::move(image);
        heard->error = std::move(error);
        heard->type = type;
        heard->completionQueue = foundation::DispatchQueue::currentLabel();
      });
}

std::vector<std::string> ImageCacheTest::finishAll() {
  std::vector<std::string> order;
  // Finishing one download can start a waiting one, so the loop reads running() again after each
  // drain instead of walking a snapshot.
  while (!fetcher_->running().empty()) {
    const std::string u = fetcher_->running().front();
    order.push_back(u);
    fetcher_->finish(u, jpeg(2, 2));
    runUntilIdle();
  }
  return order;
}

foundation::Data ImageCacheTest::jpeg(int width, int height, double red) {
  return *uikit::Image::solid(uikit::Size{double(width), double(height)}, 1, red, 0.3, 0.7)->jpegData(0.9);
}

}  // namespace testing_support
