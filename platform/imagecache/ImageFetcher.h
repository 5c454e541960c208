#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace imagecache {

// Where the downloader gets bytes from: HTTP in the app, a hand-driven fake in tests.
class ImageFetcher {
 public:
  using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;
  using Completion = std::function<void(std::optional<foundation::Data>, std::optional<foundation::Error>)>;
  using FetchId = std::uint64_t;

  virtual ~ImageFetcher() = default;
  // Callbacks may come on any thread; the completion comes once, unless the fetch is cancelled first.
  virtual FetchId start(const std::string& url, double timeout, Progress progress, Completion completion) = 0;
  virtual void cancel(FetchId fetch) = 0;
};

}  // namespace imagecache
