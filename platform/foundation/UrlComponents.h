#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Url.h"

namespace foundation {

struct UrlQueryItem {
  std::string name;
  std::optional<std::string> value;
  bool operator==(const UrlQueryItem&) const = default;
};

// Builds and takes apart URLs; query items are encoded one name and value at a time, so "&", "=", "+" and
// "#" inside a value survive the round trip.
class UrlComponents {
 public:
  UrlComponents() = default;
  // None when the text is not a URL.
  static std::optional<UrlComponents> parse(const std::string& text);

  std::optional<std::string> scheme, host, fragment;
  std::optional<int> port;
  std::string path;  // decoded

  // Decoded query items; none when the URL has no query.
  std::optional<std::vector<UrlQueryItem>> queryItems;
  std::optional<std::string> percentEncodedQuery() const;
  std::optional<std::string> queryValue(const std::string& name) const;

  std::string string() const;
  // None when the parts do not make a URL (a host with a relative path).
  std::optional<Url> url() const;
};

}  // namespace foundation
