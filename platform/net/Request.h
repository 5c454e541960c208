#pragma once
#include <string>
#include <utility>
#include <vector>

namespace net {

// One HTTP request. Header names are sent as written; the body is sent as is (binary safe). A header name
// or value holding CR, LF or NUL makes the client refuse the request (URLErrorBadURL) without sending it.
struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Total time allowed for the transfer, connect included, in seconds.
  double timeout = 60.0;
  // Seconds without a byte arriving before the transfer fails with a time-out (0: no such limit).
  double idleTimeout = 0;

  Request& setHeader(const std::string& name, const std::string& value);
  // The first header of that name (names compare without regard to letter case), or empty.
  std::string header(const std::string& name) const;
};

}  // namespace net
