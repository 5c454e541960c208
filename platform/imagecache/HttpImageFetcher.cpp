/*
 * Adapts net::HttpClient to ImageFetcher: builds a request with the caller's timeout and an Accept
 * header that prefers images, sends it, and turns the answer into bytes or an error. The fetch id
 * is the client's own id, so cancel passes it straight through.
 */
#include "platform/imagecache/HttpImageFetcher.h"

#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageCacheError.h"
#include "platform/net/HttpClient.h"

namespace imagecache {

ImageFetcher::FetchId HttpImageFetcher::start(const std::string& url, double timeout, Progress progress,
                                              Completion completion) {
  net::Request request;
  request.url = url;
  request.timeout = timeout;
  request.setHeader("Accept", "image/*,*/*;q=0.8");
  // Progress and completion are delivered on the image cache's serial queue, so they are ordered
  // with its disk work.
  return net::HttpClient::shared().send(
      std::move(request), ImageCache::sharedImageCache().queue(), std::move(progress),
      [completion = std::move(completion)](std::optional<net::Response> response,
                                           std::optional<foundation::Error> error) {
        // A transport error is passed on unchanged; a missing response with no error reaches the
        // completion with neither bytes nor error.
        if (error || !response) {
          completion(std::nullopt, error);
        } else if (!response->isSuccess()) {
          // Any other status becomes an image cache error naming it, e.g. 404 gives "The server
          // answered 404"; the body is dropped.
          completion(std::nullopt,
                     imageCacheError(ImageCacheErrorInvalidDownloadStatusCode,
                                     "The server answered " + std::to_string(response->statusCode)));
        } else {
          completion(foundation::Data(response->body.begin(), response->body.end()), std::nullopt);
        }
      });
}

void HttpImageFetcher::cancel(FetchId fetch) { net::HttpClient::shared().cancel(fetch); }

}  // namespace imagecache
