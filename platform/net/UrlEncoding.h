#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Percent-encoding of a URL query component: everything but unreserved characters is escaped.
std::string percentEncode(std::string_view text);
// Undoes percentEncode ('+' counts as a space, as in forms); malformed escapes stay as written.
std::string percentDecode(std::string_view text);
// "a=1&b=x%20y" -> {{"a","1"},{"b","x y"}}, in order.
std::vector<std::pair<std::string, std::string>> parseQueryString(std::string_view query);

}  // namespace net
