/*
 * A test ImageFetcher: start only records the request and returns an id, and nothing happens until
 * the test calls sendProgress, finish or fail for that URL. running_ holds the pending fetches by
 * id, while started_ and cancelled_ are logs that only grow, for assertions. One mutex guards all
 * three, but callbacks are invoked after it is released, so a callback may start or cancel fetches
 * on this fetcher without deadlocking.
 */
#include "platform/imagecache/FakeImageFetcher.h"

namespace imagecache {

ImageFetcher::FetchId FakeImageFetcher::start(const std::string& url, double timeout, Progress progress,
                                              Completion completion) {
  std::lock_guard lock(mutex_);
  // Ids grow from 1, so the map's id order is start order; this makes running() oldest first and
  // makes URL lookups pick the oldest fetch.
  const FetchId id = next_++;
  running_.emplace(id, Fetch{url, std::move(progress), std::move(completion)});
  // The timeout is only recorded; nothing here ever expires a fetch.
  started_.push_back({url, timeout});
  return id;
}

void FakeImageFetcher::cancel(FetchId fetch) {
  std::lock_guard lock(mutex_);
  auto it = running_.find(fetch);
  // An unknown or already finished id changes nothing and is not logged as cancelled.
  if (it == running_.end()) return;
  cancelled_.push_back(it->second.url);
  running_.erase(it);
}

std::vector<std::string> FakeImageFetcher::running() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> urls;
  for (const auto& [id, fetch] : running_) urls.push_back(fetch.url);
  return urls;
}

bool FakeImageFetcher::isRunning(const std::string& url) const {
  // The list is copied under the lock and searched after it is released.
  const auto urls = running();
  return std::find(urls.begin(), urls.end(), url) != urls.end();
}

std::vector<FakeImageFetcher::Started> FakeImageFetcher::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::vector<std::string> FakeImageFetcher::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

bool FakeImageFetcher::sendProgress(const std::string& url, std::int64_t received, std::int64_t expected) {
  Progress progress;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, fetch] : running_) {
      if (fetch.url == url) {
        // The callback is copied and the fetch stays running, so progress can be sent any number
        // of times before it finishes.
        progress = fetch.progress;
        break;
      }
    }
  }
  if (!progress) return false;
  progress(received, expected);
  return true;
}

bool FakeImageFetcher::complete(const std::string& url, std::optional<foundation::Data> bytes,
                                std::optional<foundation::Error> error) {
  Completion completion;
  {
    std::lock_guard lock(mutex_);
    for (auto it = running_.begin(); it != running_.end(); ++it) {
      if (it->second.url == url) {
        // The fetch is removed before its completion runs, so it completes at most once and a
        // cancel made from inside the completion finds nothing.
        completion = std::move(it->second.completion);
        running_.erase(it);
        break;
      }
    }
  }
  if (!completion) return false;
  completion(std::move(bytes), std::move(error));
  return true;
}

bool FakeImageFetcher::finish(const std::string& url, const foundation::Data& bytes) {
  return complete(url, bytes, std::nullopt);
}

bool FakeImageFetcher::fail(const std::string& url, const foundation::Error& error) {
  return complete(url, std::nullopt, error);
}

}  // namespace imagecache
