#pragma once
#include <string>

#include "platform/foundation/Error.h"

namespace net {

// Transport failures use the URL-loading error domain and codes, so callers can tell them apart.
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
enum URLError : long {
  URLErrorCancelled = -999,
  URLErrorBadURL = -1000,
  URLErrorTimedOut = -1001,
  URLErrorUnsupportedURL = -1002,
  URLErrorNetworkConnectionLost = -1005,
  URLErrorBadServerResponse = -1011,
  URLErrorHTTPTooManyRedirects = -1007,
  URLErrorNotConnectedToInternet = -1009,
  URLErrorDataLengthExceedsMaximum = -1103,
  URLErrorSecureConnectionFailed = -1200,
  URLErrorCannotWriteToFile = -3003,
};

inline foundation::Error urlError(long code, std::string message) {
  return foundation::Error{kURLErrorDomain, code, std::move(message)};
}

}  // namespace net
