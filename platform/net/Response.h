#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net {

// What a server answered: any status counts as an answer (a 404 page is a Response, not an error).
struct Response {
  long statusCode = 0;
  // The URL that answered, after redirects.
  std::string url;
  // The headers of the final answer, in order.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name (without regard to letter case), or none.
  std::optional<std::string> header(const std::string& name) const;
  bool isSuccess() const { return statusCode >= 200 && statusCode < 300; }
};

}  // namespace net
