#pragma once
#include "platform/imagecache/ImageFetcher.h"

namespace imagecache {

// Downloads through net::HttpClient; an answer outside 2xx is a failure.
class HttpImageFetcher : public ImageFetcher {
 public:
  FetchId start(const std::string& url, double timeout, Progress progress, Completion completion) override;
  void cancel(FetchId fetch) override;
};

}  // namespace imagecache
