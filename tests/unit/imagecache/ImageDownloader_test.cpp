/*
 * Tests the shared image downloader, using either the fake fetcher or a fake HTTP transport. It
 * covers the order waiting downloads start in, one download shared by several requests for the
 * same URL, plain downloads that bypass the disk cache, and time-out and status-code handling.
 * Each test finishes downloads by hand through fetcher_ or lets them run out by advancing the
 * virtual clock.
 */
#include <gtest/gtest.h>

#include "ImageCacheFixture.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageCacheError.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/imagecache/ImagePrefetcher.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"

namespace testing_support {
namespace {

using imagecache::DownloaderExecutionOrder;
using imagecache::ImageDownloader;

class ImageDownloaderTest : public ImageCacheTest {
 protected:
  ImageDownloader& downloader() { return ImageDownloader::sharedDownloader(); }
};

TEST_F(ImageDownloaderTest, OneAtATimeInTheConfiguredOrderWithPriorityFirst) {
  struct Case {
    DownloaderExecutionOrder order;
    std::vector<std::string> expected;
  } cases[] = {
      {DownloaderExecutionOrder::FIFO, {url("a"), url("high"), url("b"), url("c"), url("low")}},
      {DownloaderExecutionOrder::LIFO, {url("a"), url("high"), url("c"), url("b"), url("low")}},
  };
  // In both orders, the high-priority load runs right after a and the prefetched low runs last;
  // only b and c swap places between FIFO and LIFO.
  for (const auto& c : cases) {
    downloader().setExecutionOrder(c.order);
    // With one slot, a occupies it, and low, b, c and high wait, which gives the 1 running and 4
    // waiting checked below.
    downloader().setMaxConcurrentDownloads(1);
    auto heard = std::make_shared<Heard>();
    load(url("a"), heard);
    runUntilIdle();
    imagecache::ImagePrefetcher::sharedImagePrefetcher().prefetchURLs({url("low")});
    runUntilIdle();
    for (const char* name : {"b", "c"}) load(url(name), heard);
    load(url("high"), heard, nullptr, true);
    runUntilIdle();
    EXPECT_EQ(downloader().runningCount(), 1u);
    EXPECT_EQ(downloader().waitingCount(), 4u);
    EXPECT_EQ(finishAll(), c.expected);
    // Four completions come from a, b, c and high; the prefetch of low does not report into heard.
    EXPECT_EQ(heard->completions, 4);
    // Emptying memory and disk makes the next case download the same URLs again instead of
    // answering from the cache.
    imagecache::ImageCache::sharedImageCache().clearMemory();
    imagecache::ImageCache::sharedImageCache().clearDiskWithCompletion(nullptr);
    runUntilIdle();
  }
}

TEST_F(ImageDownloaderTest, SharedDownloadStopsOnlyWhenEveryRequestIsCancelled) {
  std::vector<std::string> heard;
  auto record = [&](const std::string& who) {
    return [&heard, who](std::shared_ptr<uikit::Image> image, std::optional<foundation::Data>,
                         std::optional<foundation::Error>) {
      heard.push_back(who + (image ? " image" : " error"));
    };
  };
  auto one = downloader().downloadImageWithURL(url("a"), {}, nullptr, record("one"));
  auto two = downloader().downloadImageWithURL(url("a"), {}, nullptr, record("two"));
  // Two requests for the same URL start only one fetch.
  EXPECT_EQ(fetcher_->started().size(), 1u);
  // Cancelling one of the two requests leaves the fetch running, and only the other request hears
  // the result.
  downloader().cancel(one);
  EXPECT_TRUE(fetcher_->isRunning(url("a")));
  fetcher_->finish(url("a"), jpeg(2, 2));
  runUntilIdle();
  EXPECT_EQ(heard, std::vector<std::string>{"two image"});

  auto three = downloader().downloadImageWithURL(url("b"), {}, nullptr, record("three"));
  // Cancelling the only request for a URL cancels the fetch itself.
  downloader().cancel(three);
  EXPECT_EQ(fetcher_->cancelled(), std::vector<std::string>{url("b")});
  EXPECT_EQ(downloader().runningCount(), 0u);
}

TEST_F(ImageDownloaderTest, PlainDownloadAnswersOnMainWithImageAndBytes) {
  std::string queue;
  std::optional<foundation::Data> bytes;
  std::shared_ptr<uikit::Image> image;
  // Called with only a completion, so no progress is reported for this download.
  downloader().downloadImageWithURL(url("watch"),
                                    [&](std::shared_ptr<uikit::Image> i, std::optional<foundation::Data> d,
                                        std::optional<foundation::Error>) {
                                      queue = foundation::DispatchQueue::currentLabel();
                                      image = i;
                                      bytes = d;
                                    });
  const auto data = jpeg(6, 3);
  fetcher_->finish(url("watch"), data);
  runUntilIdle();
  EXPECT_EQ(queue, "main");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 6);
  EXPECT_EQ(bytes, data);
  // A plain download hands over the image and its bytes without writing them to the disk cache.
  EXPECT_FALSE(imagecache::ImageCache::sharedImageCache().diskImageDataExistsWithKey(url("watch")));
}

TEST_F(ImageDownloaderTest, HttpDownloadsHonourTheTimeOutAndTheStatusCode) {
  // With no fetcher set, downloads go through HttpClient, which here uses the fake transport.
  downloader().setFetcher(nullptr);
  downloader().setDownloadTimeout(30);
  auto transport = std::make_shared<net::FakeTransport>();
  net::HttpClient::shared().setTransport(transport);
  // /slow answers too late for the 30-second time-out set above.
  transport->answer("/slow", net::FakeTransport::Answer::reply("x", 200, 31));
  transport->answer("/missing", net::FakeTransport::Answer::reply("not here", 404));
  const foundation::Data good = jpeg(5, 5);
  transport->answer("/good", net::FakeTransport::Answer::reply(std::string(good.begin(), good.end())));

  std::map<std::string, std::optional<foundation::Error>> errors;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  for (const char* path : {"/slow", "/missing", "/good"}) {
    downloader().downloadImageWithURL(
        std::string("http://media.test") + path, {},
        [&](std::int64_t r, std::int64_t e) { progress.emplace_back(r, e); },
        [&errors, path](std::shared_ptr<uikit::Image>, std::optional<foundation::Data>,
                        std::optional<foundation::Error> error) { errors[path] = error; });
  }
  // No error exists at 29.9 seconds; by 30.1 seconds /slow has timed out.
  runFor(29.9);
  EXPECT_EQ(errors.count("/slow"), 0u);
  runFor(0.2);
  net::HttpClient::shared().setTransport(nullptr);
  ASSERT_TRUE(errors["/slow"]);
  EXPECT_EQ(errors["/slow"]->code, net::URLErrorTimedOut);
  ASSERT_TRUE(errors["/missing"]);
  EXPECT_EQ(errors["/missing"]->code, imagecache::ImageCacheErrorInvalidDownloadStatusCode);
  EXPECT_FALSE(errors["/good"]);
  // The error page's bytes count as received too.
  const auto n = std::int64_t(good.size());
  // "not here" is eight bytes, which gives {8, 8}; /slow adds no entry because it times out before
  // answering.
  EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{8, 8}, {n, n}}));
}

}  // namespace
}  // namespace testing_support
