#pragma once
#include <string>

#include "platform/foundation/Error.h"

namespace imagecache {

// Failures of the image cache itself; transport failures keep the URL-loading domain of net.
inline constexpr const char* kImageCacheErrorDomain = "ImageCacheErrorDomain";
enum ImageCacheError : long {
  ImageCacheErrorInvalidURL = 1000,
  ImageCacheErrorBadImageData = 1001,
  ImageCacheErrorInvalidDownloadStatusCode = 1002,
  ImageCacheErrorCancelled = 1003,
};

inline foundation::Error imageCacheError(long code, std::string message) {
  return foundation::Error{kImageCacheErrorDomain, code, std::move(message)};
}

}  // namespace imagecache
