/*
 * Groups image requests by URL into one shared operation per URL, runs at most maxConcurrent_ of
 * them through the current fetcher, and hands progress and results to every request still
 * attached. downloadImageWithURL adds a subscriber under mutex_ and calls pump. pump picks waiting
 * operations by highest subscriber priority and then by order under the execution order, and
 * starts them outside the lock. Fetch callbacks are posted to the image cache's queue, where
 * onProgress and onFinished match the operation by both URL and id, so a callback from a replaced
 * or stopped fetch finds nothing. cancel removes a subscriber and stops the transfer once none
 * remain; every path that frees a slot calls pump again.
 */
#include "platform/imagecache/ImageDownloader.h"

#include <algorithm>

#include "platform/foundation/DispatchQueue.h"
#include "platform/imagecache/HttpImageFetcher.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageCacheError.h"

namespace imagecache {

// Touches the shared image cache first so it exists before the downloader does; onProgress and
// onFinished post onto its queue.
ImageDownloader& ImageDownloader::sharedDownloader() {
  ImageCache::sharedImageCache();
  static ImageDownloader downloader;
  return downloader;
}

// http_ keeps the default fetcher, so setFetcher(nullptr) and resetForTesting can go back to it.
ImageDownloader::ImageDownloader() : http_(std::make_shared<HttpImageFetcher>()) { fetcher_ = http_; }

// An operation runs at the highest priority among its subscribers, with low as the floor, so one
// high request lifts a shared download that many low requests are waiting on.
DownloadPriority ImageDownloader::Operation::priority() const {
  DownloadPriority p = DownloadPriority::low;
  for (const auto& s : subscribers) p = std::max(p, s.options.priority);
  return p;
}

DownloaderExecutionOrder ImageDownloader::executionOrder() const {
  std::lock_guard lock(mutex_);
  return order_;
}
void ImageDownloader::setExecutionOrder(DownloaderExecutionOrder order) {
  std::lock_guard lock(mutex_);
  order_ = order;
}
int ImageDownloader::maxConcurrentDownloads() const {
  std::lock_guard lock(mutex_);
  return maxConcurrent_;
}
void ImageDownloader::setMaxConcurrentDownloads(int count) {
  {
    std::lock_guard lock(mutex_);
    // Clamped so that 0 or a negative count still lets one download run; pump then starts more at
    // once if the limit went up.
    maxConcurrent_ = std::max(1, count);
  }
  pump();
}
double ImageDownloader::downloadTimeout() const {
  std::lock_guard lock(mutex_);
  return timeout_;
}
void ImageDownloader::setDownloadTimeout(double seconds) {
  std::lock_guard lock(mutex_);
  // Zero or negative falls back to 15 seconds; pump reads the value only when it starts a fetch,
  // so running downloads keep the timeout they started with.
  timeout_ = seconds > 0 ? seconds : 15;
}

std::shared_ptr<DownloadToken> ImageDownloader::downloadImageWithURL(const std::string& url,
                                                                     const Options& options,
                                                                     Progress progress, Completed completed) {
  auto token = std::make_shared<DownloadToken>();
  token->url = url;
  {
    std::lock_guard lock(mutex_);
    // Token ids and operation ids come from one counter that starts at 1, so no two share a value.
    token->id = nextId_++;
    // try_emplace joins an existing operation for the URL, whether running or waiting; only a
    // fresh one gets an id and URL.
    auto [it, fresh] = operations_.try_emplace(url);
    Operation& op = it->second;
    if (fresh) {
      op.id = nextId_++;
      op.url = url;
    }
    // Newest first means the newest request for a URL, also when it joins a waiting download.
    if (fresh || order_ == DownloaderExecutionOrder::LIFO) op.order = ++sequence_;
    // Added under the lock before pump runs, so the new subscriber already counts toward priority;
    // a request joining a running operation hears only the progress still to come, then the
    // result.
    op.subscribers.push_back({token->id, options, std::move(progress), std::move(completed)});
  }
  pump();
  return token;
}

std::shared_ptr<DownloadToken> ImageDownloader::downloadImageWithURL(const std::string& url,
                                                                     Completed completed) {
  // The inner completion runs on the cache's queue from onFinished; this wrapper moves the
  // caller's completion to main.
  return downloadImageWithURL(
      url, Options(), nullptr,
      [completed = std::move(completed)](std::shared_ptr<uikit::Image> image,
                                         std::optional<foundation::Data> data,
                                         std::optional<foundation::Error> error) {
        if (!completed) return;
        foundation::DispatchQueue::main().async([=] { completed(image, data, error); });
      });
}

// Removes only this token's subscriber; the operation and its transfer stay while other requests
// remain.
void ImageDownloader::cancel(const std::shared_ptr<DownloadToken>& token) {
  if (!token) return;
  std::shared_ptr<ImageFetcher> stopFetcher;
  ImageFetcher::FetchId stopFetch = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = operations_.find(token->url);
    if (it == operations_.end()) return;
    auto& subs = it->second.subscribers;
    subs.erase(
        std::remove_if(subs.begin(), subs.end(), [&](const Subscriber& s) { return s.token == token->id; }),
        subs.end());
    if (!subs.empty()) return;
    // A waiting operation has no fetch yet and is just erased. A running one whose fetch id is
    // still 0, because pump has not stored it yet, is stopped by pump's orphan check instead.
    if (it->second.running) {
      stopFetcher = it->second.fetcher;
      stopFetch = it->second.fetch;
    }
    operations_.erase(it);
  }
  // Cancelled after the lock is released; erasing a running operation freed a slot, so pump may
  // start the next one.
  if (stopFetcher && stopFetch) stopFetcher->cancel(stopFetch);
  pump();
}

// Selects what to start under the lock, then calls each fetcher's start with mutex_ released.
void ImageDownloader::pump() {
  struct Start {
    std::string url;
    std::uint64_t operation;
    std::shared_ptr<ImageFetcher> fetcher;
    double timeout;
  };
  std::vector<Start> starts;
  {
    std::lock_guard lock(mutex_);
    std::size_t running = 0;
    for (const auto& [url, op] : operations_) running += op.running ? 1 : 0;
    // Each pass takes the best waiting operation: higher priority wins, and on a tie FIFO takes
    // the smallest order and LIFO the largest. Example: A normal order 3, B high order 5, C normal
    // order 4, under LIFO: B first, then C, then A.
    while (running < std::size_t(maxConcurrent_)) {
      Operation* next = nullptr;
      for (auto& [url, op] : operations_) {
        if (op.running) continue;
        if (!next || op.priority() > next->priority() ||
            (op.priority() == next->priority() &&
             (order_ == DownloaderExecutionOrder::FIFO ? op.order < next->order : op.order > next->order))) {
          next = &op;
        }
      }
      if (!next) break;
      next->running = true;
      // The operation keeps the fetcher that started it, so cancel stops it there even after
      // setFetcher swaps fetcher_.
      next->fetcher = fetcher_;
      starts.push_back({next->url, next->id, fetcher_, timeout_});
      ++running;
    }
  }
  // Callbacks capture the URL and operation id rather than a pointer, since the map entry can be
  // erased or replaced before they run.
  for (auto& s : starts) {
    const std::string url = s.url;
    const std::uint64_t id = s.operation;
    const ImageFetcher::FetchId fetch = s.fetcher->start(
        url, s.timeout,
        [this, url, id](std::int64_t received, std::int64_t expected) {
          onProgress(url, id, received, expected);
        },
        [this, url, id](std::optional<foundation::Data> data, std::optional<foundation::Error> error) {
          onFinished(url, id, std::move(data), std::move(error));
        });
    bool orphaned = false;
    {
      std::lock_guard lock(mutex_);
      auto it = operations_.find(url);
      // If every request was cancelled while start ran, the operation is gone or a newer one for
      // the URL has a different id; cancel had no fetch id to stop then, so it is stopped here.
      if (it != operations_.end() && it->second.id == id) {
        it->second.fetch = fetch;
      } else {
        orphaned = true;  // every request left while the fetch was starting
      }
    }
    if (orphaned) s.fetcher->cancel(fetch);
  }
}

void ImageDownloader::onProgress(const std::string& url, std::uint64_t operation, std::int64_t received,
                                 std::int64_t expected) {
  // The subscribers' progress callbacks are copied under the lock and called after it is released,
  // so a callback can call cancel or start a download without blocking on mutex_.
  ImageCache::sharedImageCache().queue().async([this, url, operation, received, expected] {
    std::vector<Progress> listeners;
    {
      std::lock_guard lock(mutex_);
      auto it = operations_.find(url);
      // Drops a report for an operation that has finished, been cancelled, or been replaced by a
      // newer one for the same URL.
      if (it == operations_.end() || it->second.id != operation) return;
      for (const auto& s : it->second.subscribers) {
        if (s.progress) listeners.push_back(s.progress);
      }
    }
    for (const auto& p : listeners) p(received, expected);
  });
}

void ImageDownloader::onFinished(const std::string& url, std::uint64_t operation,
                                 std::optional<foundation::Data> data,
                                 std::optional<foundation::Error> error) {
  // Through the queue like progress, so that every progress report is delivered before the end.
  ImageCache::sharedImageCache().queue().async([this, url, operation, data = std::move(data),
                                                error = std::move(error)] {
    std::vector<Subscriber> subscribers;
    {
      std::lock_guard lock(mutex_);
      auto it = operations_.find(url);
      if (it == operations_.end() || it->second.id != operation) return;
      // The operation is removed before any completion runs, so a request for the same URL made
      // from a completion starts a fresh download.
      subscribers = std::move(it->second.subscribers);
      operations_.erase(it);
    }
    // The next download starts before this one is decoded.
    pump();
    // Missing data without an error still fails, as bad image data.
    if (error || !data) {
      auto failure = error.value_or(imageCacheError(ImageCacheErrorBadImageData, "No data"));
      for (const auto& s : subscribers) {
        if (s.completed) s.completed(nullptr, std::nullopt, failure);
      }
      return;
    }
    // Decoded once for each way the requests asked for it.
    std::map<bool, std::shared_ptr<uikit::Image>> decoded;
    // A failed decode stores a null image, which is reused and not retried for the next
    // subscriber. Example: two subscribers without scaling and one with it cause two decodes.
    for (const auto& s : subscribers) {
      const bool scaleDown = s.options.scaleDownLargeImages;
      if (!decoded.count(scaleDown))
        decoded[scaleDown] = ImageCache::sharedImageCache().decodeImageData(*data, url, scaleDown);
      auto image = decoded[scaleDown];
      if (!s.completed) continue;
      if (image) {
        s.completed(image, data, std::nullopt);
      } else {
        s.completed(nullptr, std::nullopt,
                    imageCacheError(ImageCacheErrorBadImageData, "The downloaded data is not a whole image"));
      }
    }
  });
}

// Counts operations, not requests: several requests for one URL count once.
std::size_t ImageDownloader::runningCount() const {
  std::lock_guard lock(mutex_);
  return std::size_t(
      std::count_if(operations_.begin(), operations_.end(), [](const auto& e) { return e.second.running; }));
}

std::size_t ImageDownloader::waitingCount() const {
  std::lock_guard lock(mutex_);
  return std::size_t(
      std::count_if(operations_.begin(), operations_.end(), [](const auto& e) { return !e.second.running; }));
}

void ImageDownloader::setFetcher(std::shared_ptr<ImageFetcher> fetcher) {
  std::lock_guard lock(mutex_);
  // A null fetcher restores HTTP; only operations started after this call use the new fetcher.
  fetcher_ = fetcher ? std::move(fetcher) : http_;
}

// Drops every request without a completion; running fetches are cancelled once the lock is
// released.
void ImageDownloader::resetForTesting() {
  std::vector<std::pair<std::shared_ptr<ImageFetcher>, ImageFetcher::FetchId>> stops;
  {
    std::lock_guard lock(mutex_);
    for (auto& [url, op] : operations_) {
      if (op.running && op.fetcher) stops.emplace_back(op.fetcher, op.fetch);
    }
    operations_.clear();
    order_ = DownloaderExecutionOrder::FIFO;
    maxConcurrent_ = 6;
    timeout_ = 15;
    fetcher_ = http_;
  }
  for (auto& [fetcher, fetch] : stops) fetcher->cancel(fetch);
}

}  // namespace imagecache
