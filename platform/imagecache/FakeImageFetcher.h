#pragma once
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/imagecache/ImageFetcher.h"

namespace imagecache {

// Test hook: fetches that wait for the test to move them (progress, bytes or a failure).
class FakeImageFetcher : public ImageFetcher {
 public:
  struct Started {
    std::string url;
    double timeout = 0;
  };

  FetchId start(const std::string& url, double timeout, Progress progress, Completion completion) override;
  void cancel(FetchId fetch) override;

  // URLs being fetched now, oldest first.
  std::vector<std::string> running() const;
  bool isRunning(const std::string& url) const;
  // Every fetch ever started, in order; and the URLs whose fetch was cancelled.
  std::vector<Started> started() const;
  std::vector<std::string> cancelled() const;

  // Drive the oldest running fetch of `url`; false when none runs. `expected` may be -1 (unknown).
  bool sendProgress(const std::string& url, std::int64_t received, std::int64_t expected);
  bool finish(const std::string& url, const foundation::Data& bytes);
  bool fail(const std::string& url, const foundation::Error& error);

 private:
  struct Fetch {
    std::string url;
    Progress progress;
    Completion completion;
  };
  bool complete(const std::string& url, std::optional<foundation::Data> bytes,
                std::optional<foundation::Error> error);
  mutable std::mutex mutex_;
  FetchId next_ = 1;
  std::map<FetchId, Fetch> running_;
  std::vector<Started> started_;
  std::vector<std::string> cancelled_;
};

}  // namespace imagecache
