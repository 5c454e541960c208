#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/imagecache/ImageFetcher.h"
#include "platform/uikit/Image.h"

namespace imagecache {

enum class DownloaderExecutionOrder { FIFO, LIFO };
// Waiting downloads start by priority first, then in the execution order.
enum class DownloadPriority { low = 0, normal = 1, high = 2 };

// One request of a download; several requests for the same URL share one transfer.
struct DownloadToken {
  std::uint64_t id = 0;
  std::string url;
};

// Downloads and decodes images, at most `maxConcurrentDownloads` at once; the rest wait.
class ImageDownloader {
 public:
  using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;
  using Completed = std::function<void(std::shared_ptr<uikit::Image>, std::optional<foundation::Data>,
                                       std::optional<foundation::Error>)>;
  struct Options {
    DownloadPriority priority = DownloadPriority::normal;
    bool scaleDownLargeImages = false;
  };

  static ImageDownloader& sharedDownloader();

  DownloaderExecutionOrder executionOrder() const;
  void setExecutionOrder(DownloaderExecutionOrder order);
  // At least 1.
  int maxConcurrentDownloads() const;
  void setMaxConcurrentDownloads(int count);
  double downloadTimeout() const;
  void setDownloadTimeout(double seconds);

  // Progress (expected ≤ 0 when unknown) and completion run on the image cache's queue. A failed download
  // answers with an error and no image; bytes that are not a whole image are a failure too.
  std::shared_ptr<DownloadToken> downloadImageWithURL(const std::string& url, const Options& options,
                                                      Progress progress, Completed completed);
  // A plain download, no cache: the completion runs on main.
  std::shared_ptr<DownloadToken> downloadImageWithURL(const std::string& url, Completed completed);
  // That request then hears nothing; the transfer stops when no request is left for it.
  void cancel(const std::shared_ptr<DownloadToken>& token);

  std::size_t runningCount() const;
  std::size_t waitingCount() const;

  // Test hooks: bytes from `fetcher` (none: HTTP again); default settings.
  void setFetcher(std::shared_ptr<ImageFetcher> fetcher);
  void resetForTesting();

  ImageDownloader(const ImageDownloader&) = delete;
  ImageDownloader& operator=(const ImageDownloader&) = delete;

 private:
  ImageDownloader();
  struct Subscriber {
    std::uint64_t token = 0;
    Options options;
    Progress progress;
    Completed completed;
  };
  struct Operation {
    std::uint64_t id = 0;
    std::string url;
    std::vector<Subscriber> subscribers;
    std::uint64_t order = 0;
    bool running = false;
    ImageFetcher::FetchId fetch = 0;
    std::shared_ptr<ImageFetcher> fetcher;
    DownloadPriority priority() const;
  };
  void pump();
  void onProgress(const std::string& url, std::uint64_t operation, std::int64_t received,
                  std::int64_t expected);
  void onFinished(const std::string& url, std::uint64_t operation, std::optional<foundation::Data> data,
                  std::optional<foundation::Error> error);

  mutable std::mutex mutex_;
  DownloaderExecutionOrder order_ = DownloaderExecutionOrder::FIFO;
  int maxConcurrent_ = 6;
  double timeout_ = 15;
  std::shared_ptr<ImageFetcher> fetcher_;
  std::shared_ptr<ImageFetcher> http_;
  std::map<std::string, Operation> operations_;
  std::uint64_t nextId_ = 1;
  std::uint64_t sequence_ = 0;
};

}  // namespace imagecache
